/*
 * Decodes raw message parameters for the window procedure. A key goes through the letter, digit
 * and function key ranges, then a switch for keys whose side or place lies in lParam, then a
 * table. The window procedure tests a Ctrl with is_altgr_control first and drops it on a match.
 * Character units pass through Utf16Joiner before is_text_character, which judges whole code
 * points. The joiner alone keeps state between calls, so units must reach it in order.
 */
#include "platform/windows/input_messages_win32.h"

namespace vc::platform::win {
namespace {

constexpr LPARAM kExtendedBit = LPARAM{1} << 24;
constexpr UINT kRightShiftScanCode = 0x36;

struct NamedKey {
    WPARAM vk;
    Key key;
};
constexpr NamedKey named_keys[] = {
    {VK_LEFT, Key::Left},     {VK_RIGHT, Key::Right},    {VK_UP, Key::Up},          {VK_DOWN, Key::Down},
    {VK_ESCAPE, Key::Escape}, {VK_BACK, Key::Backspace}, {VK_DELETE, Key::Delete},  {VK_TAB, Key::Tab},
    {VK_HOME, Key::Home},     {VK_END, Key::End},        {VK_PRIOR, Key::PageUp},   {VK_NEXT, Key::PageDown},
    {VK_INSERT, Key::Insert}, {VK_SPACE, Key::Space},    {VK_LWIN, Key::LeftSuper}, {VK_RWIN, Key::RightSuper},
};

// Relies on Key listing A to Z, Digit0 to Digit9 and F1 to F24 consecutively: 'C' gives Key::A
// plus 2.
Key offset(Key first, WPARAM steps) { return static_cast<Key>(static_cast<WPARAM>(first) + steps); }

bool extended(LPARAM flags) { return (flags & kExtendedBit) != 0; }

bool is_key_message(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool is_down(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

}  // namespace

std::optional<Key> key_from_message(WPARAM vk, LPARAM flags) {
    if (vk >= 'A' && vk <= 'Z') return offset(Key::A, vk - 'A');
    if (vk >= '0' && vk <= '9') return offset(Key::Digit0, vk - '0');
    if (vk >= VK_F1 && vk <= VK_F24) return offset(Key::F1, vk - VK_F1);
    switch (vk) {
        case VK_RETURN:
            return extended(flags) ? Key::KeypadEnter : Key::Enter;
        case VK_SHIFT: {
            // Bits 16 to 23 hold the scan code; the extended bit does not tell the two Shifts
            // apart.
            const auto scan = static_cast<UINT>((flags >> 16) & 0xFF);
            return scan == kRightShiftScanCode ? Key::RightShift : Key::LeftShift;
        }
        case VK_CONTROL:
            return extended(flags) ? Key::RightControl : Key::LeftControl;
        case VK_MENU:
            return extended(flags) ? Key::RightAlt : Key::LeftAlt;
        default:
            break;
    }
    for (const NamedKey& named : named_keys) {
        if (named.vk == vk) return named.key;
    }
    return std::nullopt;
}

bool is_altgr_control(const KeyMessage& control, const std::optional<KeyMessage>& next) {
    if (!is_key_message(control.message) || control.vk != VK_CONTROL || extended(control.flags)) return false;
    // Both messages must go the same way, down or up; with nothing queued the Ctrl counts as real.
    return next && is_key_message(next->message) && is_down(next->message) == is_down(control.message) &&
           next->vk == VK_MENU && extended(next->flags) && next->time == control.time;
}

std::optional<char32_t> Utf16Joiner::feed(wchar_t unit) {
    const auto u = static_cast<char32_t>(unit);
    if (u >= 0xD800 && u <= 0xDBFF) {
        high_ = u;  // a high surrogate after another one: the first had no partner
        return std::nullopt;
    }
    const char32_t high = high_;
    // Cleared before the unit is judged, so a stale high surrogate cannot join a later low one.
    high_ = 0;
    if (u >= 0xDC00 && u <= 0xDFFF) {
        if (high == 0) return std::nullopt;
        // D83D then DE00: 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00);
    }
    return u;
}

bool is_text_character(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0); }

float wheel_steps(WPARAM wparam) {
    // The delta is signed: with a WHEEL_DELTA of 120, -60 gives -0.5.
    return static_cast<float>(GET_WHEEL_DELTA_WPARAM(wparam)) / static_cast<float>(WHEEL_DELTA);
}

}  // namespace vc::platform::win
