#pragma once

#include "platform/canvas.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Colours as the drawing uses them: RGBA 0..1 from byte values and from the "#RRGGBB" texts of settings and
// themes.
namespace vc::render {

// 0xRRGGBB with alpha 1.
constexpr platform::Color rgb_hex(std::uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

// "#RRGGBB" with alpha 1; nothing when the text does not parse.
std::optional<platform::Color> parse_colour(std::string_view text);

// The parsed text with alpha 1, or the fallback (0xRRGGBB) when it does not parse.
platform::Color parse_colour_or(std::string_view text, std::uint32_t fallback);

constexpr platform::Color with_alpha(platform::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// Relative luminance of the RGB part.
constexpr float luminance(platform::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Each of R, G, B moved 45 % of the way to white, or scaled to 55 %; alpha stays.
constexpr platform::Color lightened(platform::Color c) {
    return {c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.45f, c.a};
}
constexpr platform::Color darkened(platform::Color c) { return {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a}; }

}  // namespace vc::render
