#pragma once

#include "update/release.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vc::update {

inline constexpr std::size_t kMaxUrlBytes = 300;
inline constexpr std::uint64_t kMaxInstallerBytes = 200ull * 1024 * 1024;
inline constexpr std::size_t kMaxNoticeIdBytes = 64;
inline constexpr std::size_t kMaxNoticeCharacters = 600;
inline constexpr std::size_t kMaxNoteLineCharacters = 400;
inline constexpr std::size_t kMaxNoteLines = 60;

// Whether every field of a release read from a manifest is within its limits: the installer lies below
// update_base + "/download/" with a plain address, sha256 is 64 hex digits, versions are plain "1.2.3" numbers,
// texts are short and free of control characters. update_base has no trailing slash.
bool release_fields_valid(const Release& release, std::string_view update_base);

}  // namespace vc::update
