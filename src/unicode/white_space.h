#pragma once

#include <string_view>

// Unicode White_Space, so text pasted from anywhere (no-break spaces, ideographic spaces, line separators) is
// trimmed the same way on every platform.
namespace vc::unicode {

bool is_white_space(char32_t cp);

// Remove White_Space code points from the start, the end, or both ends. Invalid bytes are not white space, so
// they stop the trimming and are kept.
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
std::string_view trim(std::string_view s);

}  // namespace vc::unicode
