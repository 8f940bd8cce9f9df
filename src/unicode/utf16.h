#pragma once

#include <string>
#include <string_view>

// UTF-16 as the Windows side hands it over. Nothing guarantees it is well-formed, so it is decoded lossily.
namespace vc::unicode {

// UTF-8 of s; a surrogate that is not part of a high-low pair becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view s);

// UTF-16 of utf8 for the Windows calls, with the closing 0 unit included (the empty text gives just the 0); code
// points above U+FFFF become surrogate pairs and ill-formed bytes U+FFFD.
std::u16string to_wide(std::string_view utf8);

}  // namespace vc::unicode
