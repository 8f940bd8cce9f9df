/*
 * Converts between bytes and hexadecimal text. Decoding is all or nothing: one bad digit discards
 * the bytes gathered so far.
 */
#include "update/hex.h"

#include "unicode/white_space.h"

namespace vc::update {
namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool is_hex_digit(char c) { return digit_value(c) >= 0; }

std::optional<std::vector<std::uint8_t>> hex_decode(std::string_view text) {
    text = unicode::trim(text);
    // An even length is what keeps text[i + 1] in range below.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit_value(text[i]);
        const int low = digit_value(text[i + 1]);
        // Tested before combining, since the -1 of a bad digit would otherwise be mixed into the
        // byte.
        if (high < 0 || low < 0) return std::nullopt;
        // For "a5" this is 10 << 4 | 5, that is 160 + 5 = 165.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::string hex_encode(std::span<const std::uint8_t> bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

}  // namespace vc::update
