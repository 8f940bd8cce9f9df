#pragma once

#include <string>
#include <string_view>

// UTF-8 and UTF-16 conversions for the Windows calls; only the Windows backends use them.
namespace vc::platform::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace vc::platform::win
