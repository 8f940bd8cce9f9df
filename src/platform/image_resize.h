#pragma once

#include "platform/image_codec.h"

#include <cstdint>
#include <optional>

namespace vc::platform {

enum class ResizeFilter {
    triangle,  // bilinear: a tent one pixel wide, widened by the reduction when shrinking
    lanczos3,  // sharper, rings slightly at hard edges; results are held within 0..255
};

// Each of the four channels is filtered on its own, as given: straight alpha lets the colour of transparent pixels
// into their neighbours. Callers that must not show it wrap the call in premultiply_alpha and unpremultiply_alpha.
// Nothing for an empty or malformed picture or a target size of 0.
std::optional<RgbaImage> resize_rgba(const RgbaImage& image, std::uint32_t width, std::uint32_t height,
                                     ResizeFilter filter);

// c = (c * a + 127) / 255 for the three colours.
void premultiply_alpha(RgbaImage& image);

// c = min((c * 255 + a / 2) / a, 255) where a > 0; fully transparent pixels stay as they are.
void unpremultiply_alpha(RgbaImage& image);

}  // namespace vc::platform
