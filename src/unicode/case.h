#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Language-neutral full case conversion: Unicode's default mappings, including the ones that change the length
// (U+0130 lowers to "i̇", "ß" uppers to "SS"), the same on every platform. Invalid UTF-8 bytes are copied through
// unchanged, so converting never loses or alters what it cannot read.
namespace vc::unicode {

// Full lower case. Capital sigma becomes final sigma (ς) at the end of a word, as Unicode's Final_Sigma
// condition defines it.
std::string to_lower(std::string_view s);

// Lower-cases A-Z only; the ASCII part of to_lower, for names compared without regard to ASCII case.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Equal when A-Z and a-z are taken as the same letter; every other byte must match.
constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

// Whether to_lower(text) == lower, without building the lowered copy when text is ASCII.
bool lowers_to(std::string_view text, std::string_view lower);

// Full upper case.
std::string to_upper(std::string_view s);

}  // namespace vc::unicode
