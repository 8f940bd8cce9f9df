/*
 * Converts hex colour texts to opaque drawing colours by dividing each channel by 255; a text that
 * does not parse gives nothing or the caller's fallback.
 */
#include "render/colour.h"

#include "texts/color.h"

namespace vc::render {

std::optional<platform::Color> parse_colour(std::string_view text) {
    const auto rgb = texts::parse_hex_color(text);
    if (!rgb) return std::nullopt;
    return platform::Color{rgb->r / 255.0f, rgb->g / 255.0f, rgb->b / 255.0f, 1.0f};
}

platform::Color parse_colour_or(std::string_view text, std::uint32_t fallback) {
    return parse_colour(text).value_or(rgb_hex(fallback));
}

}  // namespace vc::render
