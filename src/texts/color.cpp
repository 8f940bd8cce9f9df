/*
 * Converts between colour text and three bytes, generously when reading and in one fixed spelling
 * when writing, so parsing and then formatting gives the canonical form.
 */
#include "texts/color.h"

#include "unicode/white_space.h"

namespace vc::texts {
namespace {

// Returns -1 for any other character, which callers must test before combining digits.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Rgb> parse_hex_color(std::string_view text) {
    std::string_view digits = unicode::trim(text);
    while (digits.starts_with('#')) digits.remove_prefix(1);
    // Guarantees that the indices 0 to 5 used below exist.
    if (digits.size() != 6) return std::nullopt;
    std::uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = hex_digit(digits[2 * i]);
        const int lo = hex_digit(digits[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one byte: "F8" gives 15 * 16 + 8 = 248.
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Rgb{bytes[0], bytes[1], bytes[2]};
}

std::string format_hex_color(Rgb color) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (const std::uint8_t c : {color.r, color.g, color.b}) {
        // The high half comes first, so 7 is written as "07" with its leading zero.
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
    return out;
}

}  // namespace vc::texts
