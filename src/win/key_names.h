#pragma once

#include <cstdint>
#include <string_view>

namespace vc::win {

// The Windows virtual-key code of a hotkey's key name, or 0 when the name names no key the hotkeys accept:
// a letter or digit, F1 to F24, END/ENDE, HOME/POS1, PAUSE, INSERT/EINFG and SCROLL. The name is trimmed and
// upper-cased first, so " f5 " is F5.
std::uint32_t vk_from_key_name(std::string_view name);

}  // namespace vc::win
