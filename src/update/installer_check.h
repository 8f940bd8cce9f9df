#pragma once

#include "platform/private_files.h"
#include "update/release.h"

#include <filesystem>

namespace vc::update {

// The file holds exactly release.size bytes and their SHA-256 equals release.sha256 (ASCII case ignored). Reads in
// 64 KiB pieces and never more than size + 1 bytes. The held form reads from where the file stands, so it is
// given a freshly opened file, which is then the one that gets started.
bool verify_installer_file(platform::HeldFile& file, const Release& release);
bool verify_installer_file(const std::filesystem::path& path, const Release& release);

}  // namespace vc::update
