#pragma once

#include <string>
#include <string_view>

// Language-neutral full case conversion: Unicode's default mappings, including the ones that change the length
// (U+0130 lowers to "i̇", "ß" uppers to "SS"), the same on every platform. Invalid UTF-8 bytes are copied through
// unchanged, so converting never loses or alters what it cannot read.
namespace vc::unicode {

// Full lower case. Capital sigma becomes final sigma (ς) at the end of a word, as Unicode's Final_Sigma
// condition defines it.
std::string to_lower(std::string_view s);

// Whether to_lower(text) == lower, without building the lowered copy when text is ASCII.
bool lowers_to(std::string_view text, std::string_view lower);

// Full upper case.
std::string to_upper(std::string_view s);

}  // namespace vc::unicode
