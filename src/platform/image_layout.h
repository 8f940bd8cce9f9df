#pragma once

#include "platform/image_codec.h"

#include <cstdint>

namespace vc::platform {

// True when the picture is not empty, no edge is longer than max_edge, and the pixels fill exactly its size.
inline bool has_rgba_layout(const RgbaImage& image, std::uint32_t max_edge) {
    return image.width > 0 && image.height > 0 && image.width <= max_edge && image.height <= max_edge &&
           image.rgba.size() == std::uint64_t{4} * image.width * image.height;
}

}  // namespace vc::platform
