#pragma once

#include "update/update_folder.h"
#include "update/update_trust.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

// Where update traffic goes and whom it trusts. The program always runs with the built-in values; tests point it at
// a loopback server and a key of their own.
namespace vc::update {

inline constexpr std::chrono::seconds kUpdateConnectTimeout{8};
inline constexpr std::chrono::seconds kCheckReadTimeout{15};
inline constexpr std::chrono::seconds kDownloadReadTimeout{30};
inline constexpr int kUpdateMaxRedirects = 3;
// A misbehaving server cannot make the program read without bound.
inline constexpr std::size_t kManifestBodyLimit = 65536;
inline constexpr std::size_t kSignatureBodyLimit = 1024;

struct UpdateConfig {
    std::string base{UPDATE_BASE};
    // Hexadecimal, decoded before each verification; text that does not decode makes every signature check fail.
    std::string public_key_hex{UPDATE_PUBLIC_KEY};
    // Certificates trusted besides the system's (a test CA); empty for none.
    std::filesystem::path extra_ca_file;
    std::chrono::milliseconds connect_timeout{kUpdateConnectTimeout};
    std::chrono::milliseconds download_read_timeout{kDownloadReadTimeout};
    // Where the installer and its manifest are kept.
    std::filesystem::path folder = default_update_folder();
};

}  // namespace vc::update
