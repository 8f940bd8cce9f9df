#pragma once

#include <string>
#include <string_view>

namespace vc::texts {

// Longest text a short user-typed field (a theme name) keeps, in characters.
inline constexpr std::size_t kTextFieldMaxChars = 40;

// Cleans a short text the user typed or a file supplied: drops every control character (below U+0020 and
// U+007F..U+009F), trims white space, keeps the first 40 characters and trims again.
std::string sanitize_text_field(std::string_view text);

}  // namespace vc::texts
