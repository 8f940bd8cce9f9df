#pragma once

#include <string>
#include <string_view>

namespace vc::texts {

// Longest text a short user-typed field (a theme name) keeps, in characters.
inline constexpr std::size_t kTextFieldMaxChars = 40;

// Cleans a short text the user typed or a file supplied: replaces ill-formed UTF-8 by U+FFFD, drops every control
// character (below U+0020 and U+007F..U+009F), trims white space, keeps the first 40 characters and trims again.
// The result is well-formed and comes back unchanged when cleaned again.
std::string sanitize_text_field(std::string_view text);

}  // namespace vc::texts
