#pragma once

#include "platform/shell.h"

#include <windows.h>

#include <optional>

// Turns the Win32 keyboard, character and wheel messages into the shell's keys, characters and scroll steps. Pure
// functions of the message parameters, so they can be checked without a window.
namespace vc::platform::win {

// The key of a WM_KEYDOWN / WM_KEYUP (or their WM_SYS forms): `vk` is wParam, `flags` lParam, whose scan code and
// extended bit tell the left and right modifiers and the keypad Enter apart. Letters and digits are the layout's
// virtual keys, as Windows shortcuts expect (Ctrl+V is where the layout has its V).
std::optional<Key> key_from_message(WPARAM vk, LPARAM flags);

// One keyboard message, as far as the AltGr test needs it.
struct KeyMessage {
    UINT message = 0;
    WPARAM vk = 0;
    LPARAM flags = 0;
    DWORD time = 0;
};

// Windows reports AltGr as a left Ctrl followed, with the same time stamp, by a right Alt. That Ctrl is not pressed
// by the user: reported, it would make AltGr+V a paste. `next` is the message queued behind `control`.
bool is_altgr_control(const KeyMessage& control, const std::optional<KeyMessage>& next);

// Joins the UTF-16 units of WM_CHAR into characters: a high surrogate waits for its low one; a unit of a broken
// pair is dropped.
class Utf16Joiner {
public:
    std::optional<char32_t> feed(wchar_t unit);

private:
    char32_t high_ = 0;  // the pending high surrogate, 0 when none
};

// Control characters (Enter, Backspace, Ctrl+letter codes) arrive as WM_CHAR too but are not typed text.
bool is_text_character(char32_t c);

// Wheel steps of a WM_MOUSEWHEEL / WM_MOUSEHWHEEL wParam: one step per WHEEL_DELTA, fractions from fine wheels.
float wheel_steps(WPARAM wparam);

}  // namespace vc::platform::win
