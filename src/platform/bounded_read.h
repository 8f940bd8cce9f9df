#pragma once

#include "platform/os.h"

#include <algorithm>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>

namespace vc::platform {

// The read loop of both backends of read_regular_file. read_chunk(buffer, size) gives the number of bytes it read,
// 0 at the end of the file, or nothing on an error. One byte beyond max_bytes is asked for, so that a file that grew
// since its size was checked is told from one that is exactly at the limit.
template <class ReadChunk>
std::expected<std::string, RegularFileError> read_at_most(std::size_t max_bytes, ReadChunk read_chunk) {
    std::string bytes;
    char buf[16384];
    while (bytes.size() <= max_bytes) {
        const std::size_t want = std::min(sizeof buf - 1, max_bytes - bytes.size()) + 1;
        const std::optional<std::size_t> n = read_chunk(buf, want);
        if (!n) return std::unexpected(RegularFileError::Unreadable);
        if (*n == 0) break;
        bytes.append(buf, *n);
    }
    if (bytes.size() > max_bytes) return std::unexpected(RegularFileError::TooLarge);
    return bytes;
}

}  // namespace vc::platform
