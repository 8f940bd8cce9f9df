#pragma once

#include <cstdint>
#include <vector>

// The program's own logo, built in at 16, 24, 32, 48, 64, 128 and 256 px.
namespace vc::icon {

// The logo as RGBA, rows from the top, always edge x edge x 4 bytes. An edge the set does not hold, or image data
// that does not decode to that size, gives a fully transparent picture. Decoded on every call; callers cache.
std::vector<std::uint8_t> icon_rgba(std::uint32_t edge);

// icon_rgba(edge) as a complete PNG file (8-bit RGBA), the form the Windows icon calls take.
std::vector<std::uint8_t> icon_png(std::uint8_t edge);

}  // namespace vc::icon
