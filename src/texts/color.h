#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vc::texts {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Reads "#RRGGBB": white space at both ends is trimmed, every leading '#' skipped, then exactly six ASCII hex
// digits of either case must remain.
std::optional<Rgb> parse_hex_color(std::string_view text);

// The canonical "#RRGGBB" form with upper-case digits.
std::string format_hex_color(Rgb color);

}  // namespace vc::texts
