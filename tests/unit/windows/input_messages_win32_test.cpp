/*
 * Checks how raw Win32 message parameters become keys, text and wheel steps. No window is opened
 * and no message is sent; the tests build the WPARAM and LPARAM values by hand and call the
 * functions directly. Most cases stand in tables, with a trace naming the row that fails. Only the
 * joining of UTF-16 units keeps state between calls, so typed feeds a whole sequence through one
 * joiner.
 */
#include "platform/windows/input_messages_win32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vc::platform::win {
namespace {

// In the LPARAM of a key message bit 24 marks an extended key, and bits 16 to 23 hold the scan
// code. scan_code(0x1D) is therefore 0x1D0000.
constexpr LPARAM kExtended = LPARAM{1} << 24;
constexpr LPARAM scan_code(unsigned code) { return static_cast<LPARAM>(code) << 16; }

// Shift, Ctrl and Alt arrive with one virtual key for both sides. The scan code tells the Shifts
// apart, 0x2A left and 0x36 right, while the extended bit marks the right Ctrl, the right Alt and
// the keypad's Enter. Letters and digits use their character codes as virtual keys.
TEST(Win32Keys, VirtualKeysAndTheirFlagsGiveTheShellsKeys) {
    struct Case {
        const char* what;
        WPARAM vk;
        LPARAM flags;
        // nullopt stands for a key the shell has no name for, and the table expects it for keypad
        // digits, Caps Lock and punctuation.
        std::optional<Key> key;
    };
    const std::vector<Case> cases{
        {"first letter", 'A', 0, Key::A},
        {"last letter", 'Z', 0, Key::Z},
        {"first digit", '0', 0, Key::Digit0},
        {"last digit", '9', 0, Key::Digit9},
        {"F1", VK_F1, 0, Key::F1},
        {"F24", VK_F24, 0, Key::F24},
        {"Enter", VK_RETURN, scan_code(0x1C), Key::Enter},
        {"keypad Enter", VK_RETURN, scan_code(0x1C) | kExtended, Key::KeypadEnter},
        {"left Shift", VK_SHIFT, scan_code(0x2A), Key::LeftShift},
        {"right Shift", VK_SHIFT, scan_code(0x36), Key::RightShift},
        {"left Ctrl", VK_CONTROL, scan_code(0x1D), Key::LeftControl},
        {"right Ctrl", VK_CONTROL, scan_code(0x1D) | kExtended, Key::RightControl},
        {"left Alt", VK_MENU, scan_code(0x38), Key::LeftAlt},
        {"right Alt", VK_MENU, scan_code(0x38) | kExtended, Key::RightAlt},
        {"left Win", VK_LWIN, kExtended, Key::LeftSuper},
        {"right Win", VK_RWIN, kExtended, Key::RightSuper},
        {"Page Up", VK_PRIOR, 0, Key::PageUp},
        {"Page Down", VK_NEXT, 0, Key::PageDown},
        {"Backspace", VK_BACK, 0, Key::Backspace},
        {"Delete", VK_DELETE, kExtended, Key::Delete},
        {"keypad Home without Num Lock", VK_HOME, 0, Key::Home},
        {"Space", VK_SPACE, 0, Key::Space},
        {"keypad digit", VK_NUMPAD0, 0, std::nullopt},
        {"Caps Lock", VK_CAPITAL, 0, std::nullopt},
        {"punctuation", VK_OEM_1, 0, std::nullopt},
        {"past F24", VK_F24 + 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(key_from_message(c.vk, c.flags), c.key);
    }
}

// For AltGr, Windows puts a left Ctrl message before that of the right Alt, with the same time
// stamp. A Ctrl counts as such a phantom only if it is the left one and the next message is the
// right Alt, going the same way at the same time. Dropping any other Ctrl would lose a real key
// press.
TEST(Win32Keys, OnlyTheCtrlThatAltGrSendsAheadOfItsRightAltIsDropped) {
    const KeyMessage left_ctrl_down{WM_KEYDOWN, VK_CONTROL, scan_code(0x1D), 500};
    const KeyMessage right_alt_down{WM_KEYDOWN, VK_MENU, scan_code(0x38) | kExtended, 500};
    struct Case {
        const char* what;
        KeyMessage control;
        // nullopt means that no message follows the Ctrl.
        std::optional<KeyMessage> next;
        bool phantom;
    };
    // The release row pairs WM_KEYUP with WM_SYSKEYUP, so the direction must agree but not the
    // message number. One millisecond of difference, 500 against 501, already makes it a real
    // Ctrl.
    const std::vector<Case> cases{
        {"AltGr pressed", left_ctrl_down, right_alt_down, true},
        {"AltGr released",
         {WM_KEYUP, VK_CONTROL, scan_code(0x1D), 900},
         KeyMessage{WM_SYSKEYUP, VK_MENU, kExtended, 900},
         true},
        {"Ctrl, then right Alt a moment later", left_ctrl_down, KeyMessage{WM_KEYDOWN, VK_MENU, kExtended, 501}, false},
        {"Ctrl, then left Alt", left_ctrl_down, KeyMessage{WM_KEYDOWN, VK_MENU, scan_code(0x38), 500}, false},
        {"Ctrl pressed, right Alt released", left_ctrl_down, KeyMessage{WM_KEYUP, VK_MENU, kExtended, 500}, false},
        {"Ctrl alone", left_ctrl_down, std::nullopt, false},
        {"Ctrl, then a letter", left_ctrl_down, KeyMessage{WM_KEYDOWN, 'V', 0, 500}, false},
        {"right Ctrl", {WM_KEYDOWN, VK_CONTROL, kExtended, 500}, right_alt_down, false},
        {"Shift", {WM_KEYDOWN, VK_SHIFT, scan_code(0x2A), 500}, right_alt_down, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_altgr_control(c.control, c.next), c.phantom);
    }
}

// Each call starts with a fresh joiner, so an unfinished pair cannot leak into the next case.
std::u32string typed(const std::u16string& units) {
    Utf16Joiner joiner;
    std::u32string out;
    for (const char16_t unit : units) {
        // feed gives nothing while a pair is incomplete. 0xD83D alone yields no character, and
        // 0xDE00 after it completes 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        if (const auto c = joiner.feed(static_cast<wchar_t>(unit)); c && is_text_character(*c)) out.push_back(*c);
    }
    return out;
}

TEST(Win32Typing, CharacterMessagesBecomeTextWithSurrogatePairsJoined) {
    struct Case {
        const char* what;
        std::u16string units;
        std::u32string text;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows.
    // Written as one literal, the letter b or c would become part of the number.
    const std::vector<Case> cases{
        {"plain and accented", u"a\u00e9\u20ac", U"a\u00e9\u20ac"},
        {"a pair", u"\xD83D\xDE00", U"\U0001F600"},
        {"pairs in a row", u"\xD83D\xDE00x\xD83C\xDF89", U"\U0001F600x\U0001F389"},
        {"a low surrogate alone",
         u"\xDE00"
         u"b",
         U"b"},
        {"a high surrogate before a letter",
         u"\xD83D"
         u"c",
         U"c"},
        {"a second high surrogate takes over", u"\xD83D\xD83C\xDF89", U"\U0001F389"},
        {"control codes of Enter, Backspace, Tab and Ctrl+V", u"\r\b\t\x16", U""},
        {"delete and C1 controls", u"\x7F\x85\x9F", U""},
        {"space and no-break space", u" \u00a0", U" \u00a0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(typed(c.units), c.text);
    }
}

TEST(Win32Wheel, StepsAreWheelDeltaNotchesWithFractionsFromFineWheels) {
    struct Case {
        short delta;
        float steps;
    };
    // The delta is the signed high word of the WPARAM, and 120 is one notch: 60 / 120 gives 0.5.
    // Read as unsigned, -240 would turn into a large positive turn. These steps have exact float
    // values, so plain equality will do.
    for (const Case c : {Case{120, 1.0f}, Case{-240, -2.0f}, Case{60, 0.5f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.delta);
        // The low word holds the button flags, which must not leak into the steps.
        EXPECT_EQ(wheel_steps(MAKEWPARAM(MK_LBUTTON | MK_SHIFT, c.delta)), c.steps);
    }
}

}  // namespace
}  // namespace vc::platform::win
