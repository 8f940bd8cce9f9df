#pragma once

#include <string>
#include <string_view>

namespace vc::chat {

// Longest highlight term, in characters.
inline constexpr std::size_t kTermMaxChars = 40;

// A highlight term or keyword as it is compared: trimmed, lower-cased, cut to its first 40 characters and trimmed
// again.
std::string normalize_term(std::string_view text);

}  // namespace vc::chat
