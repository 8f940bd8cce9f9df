#pragma once

#include <cstdint>
#include <span>

// Big-endian reads from font tables, for the font checks and readers; callers have checked the bounds.
namespace vc::platform::font_bytes {

using Bytes = std::span<const unsigned char>;

inline std::uint16_t u16(Bytes d, std::uint64_t at) { return static_cast<std::uint16_t>(d[at] << 8 | d[at + 1]); }
inline std::int16_t s16(Bytes d, std::uint64_t at) { return static_cast<std::int16_t>(u16(d, at)); }
inline std::uint32_t u32(Bytes d, std::uint64_t at) { return std::uint32_t{u16(d, at)} << 16 | u16(d, at + 2); }

// Where a table's data lies in the file.
struct Table {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t end() const { return offset + length; }
};

}  // namespace vc::platform::font_bytes
