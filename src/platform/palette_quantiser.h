#pragma once

#include "platform/image_codec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vc::platform {

// A picture as palette indices, one per pixel, rows from the top.
struct IndexedImage {
    std::vector<std::array<std::uint8_t, 3>> palette;  // RGB; the transparent entry, when there is one, is last
    std::optional<std::uint8_t> transparent_index;
    std::vector<std::uint8_t> indices;
};

// Reduces a picture whose pixels fill its size to at most 256 palette entries, for formats with one bit of alpha:
// a pixel below half coverage becomes the transparent entry, any other is taken as opaque.
IndexedImage quantise_to_palette(const RgbaImage& image);

}  // namespace vc::platform
