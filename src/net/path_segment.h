#pragma once

#include <string>
#include <string_view>

namespace vc::net {

// Text made safe as one segment of a URL path: A-Z a-z 0-9 - . _ ~ stay, every other byte becomes %XX (upper-case
// hex). A '/', '?' or '#' can then not leave the segment, nor '{' '}' '[' ']' make curl expand a URL pattern.
std::string encode_path_segment(std::string_view text);

}  // namespace vc::net
