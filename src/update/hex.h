#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vc::update {

// Pairs of hexadecimal digits (either case, first digit high) with Unicode white space around them allowed; absent
// for an odd count or any other character. The empty text is zero bytes.
std::optional<std::vector<std::uint8_t>> hex_decode(std::string_view text);

// Two lower-case digits per byte.
std::string hex_encode(std::span<const std::uint8_t> bytes);

// True for 0-9, a-f and A-F.
bool is_hex_digit(char c);

}  // namespace vc::update
