/*
 * Checks how a hotkey is read from JSON, labelled, compared with another and turned into a Windows
 * virtual key code. The steps treat the key name differently: the label shows it as stored, the
 * comparison ignores ASCII case, and the key lookup ignores case and outer spaces. The tests are
 * tables of plain values and share no state.
 */
#include "json/document.h"
#include "settings/hotkey.h"
#include "win/key_names.h"

#include <gtest/gtest.h>

namespace vc::settings {
namespace {

std::expected<Hotkey, jsonio::ReadError> read(std::string_view text) {
    const auto doc = jsonio::parse_document(text);
    // Broken JSON gives an error just as a refused hotkey does, so the refused texts below must be
    // valid JSON to reach hotkey_from_json.
    if (!doc) return std::unexpected(jsonio::ReadError{"json"});
    return hotkey_from_json(*doc);
}

TEST(HotkeyJson, EachMissingMemberDefaultsOnItsOwn) {
    struct Case {
        const char* text;
        Hotkey expected;
    };
    // The fields run ctrl, shift, alt, win, key, and the array form uses the same order. A short
    // array fills from the front: [false, false, true] leaves win at false and key at "V".
    const Case cases[] = {
        {R"({})", Hotkey{true, true, false, false, "V"}},
        {R"({"key": "K"})", Hotkey{true, true, false, false, "K"}},
        {R"({"ctrl": false})", Hotkey{false, true, false, false, "V"}},
        {R"({"alt": true, "win": true, "other": 1})", Hotkey{true, true, true, true, "V"}},
        {R"([false, false, true])", Hotkey{false, false, true, false, "V"}},
        {R"([true, false, false, true, "F5"])", Hotkey{true, false, false, true, "F5"}},
    };
    for (const auto& c : cases) {
        const auto hotkey = read(c.text);
        ASSERT_TRUE(hotkey) << c.text;
        EXPECT_EQ(*hotkey, c.expected) << c.text;
    }
    // A member of the wrong type is refused instead of taking its default, and null counts as a
    // wrong type, not as missing. A sixth array element is refused too.
    for (const char* refused : {R"({"ctrl": 1})", R"({"key": 5})", R"({"key": null})", R"("Ctrl+V")",
                                R"([true, true, true, true, "V", true])"}) {
        EXPECT_FALSE(read(refused)) << refused;
    }
}

TEST(HotkeyLabel, NamesModifiersInFixedOrderAndTheKeyAsStored) {
    struct Case {
        Hotkey hotkey;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {Hotkey{}, "Strg+Umschalt+V", "Ctrl+Shift+V"},
        {Hotkey{false, false, true, false, "F5"}, "Alt+F5", "Alt+F5"},
        {Hotkey{true, true, true, true, "1"}, "Strg+Umschalt+Alt+Win+1", "Ctrl+Shift+Alt+Win+1"},
        {Hotkey{false, false, false, false, "H"}, "H", "H"},
        {Hotkey{true, true, false, false, ""}, "Strg+Umschalt+", "Ctrl+Shift+"},
        {Hotkey{true, true, false, false, "v"}, "Strg+Umschalt+v", "Ctrl+Shift+v"},
        {Hotkey{false, false, false, true, " pos1 "}, "Win+ pos1 ", "Win+ pos1 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hotkey_label(c.hotkey, true), c.german);
        EXPECT_EQ(hotkey_label(c.hotkey, false), c.english);
    }
}

TEST(SameHotkey, IgnoresOnlyTheCaseOfAsciiLetters) {
    const Hotkey v{true, true, false, false, "V"};
    EXPECT_TRUE(same_hotkey(v, Hotkey{true, true, false, false, "v"}));
    EXPECT_TRUE(same_hotkey(Hotkey{true, true, false, false, "pos1"}, Hotkey{true, true, false, false, "POS1"}));
    EXPECT_FALSE(same_hotkey(v, Hotkey{true, true, true, false, "V"}));
    EXPECT_FALSE(same_hotkey(v, Hotkey{true, true, false, false, "V "}));
    // These bytes are ä and Ä in UTF-8, which differ in case but are not ASCII.
    EXPECT_FALSE(same_hotkey(Hotkey{true, true, false, false, "\xC3\xA4"}, Hotkey{true, true, false, false, "\xC3\x84"}));
}

}  // namespace
}  // namespace vc::settings

namespace vc::win {
namespace {

TEST(VkFromKeyName, AcceptsLettersDigitsFunctionAndNamedKeys) {
    struct Case {
        const char* name;
        std::uint32_t vk;
    };
    // 0 means no such key. Function keys count up from 0x70, so F5 is 0x70 + 4 = 0x74 and F24 is
    // 0x87. The number may have a plus sign or leading zeros but must lie in 1 to 24.
    const Case cases[] = {
        {"V", 0x56},       {"f", 0x46},        {"0", 0x30},         {"9", 0x39},     {" f5 ", 0x74},
        {"F1", 0x70},      {"F24", 0x87},      {"F25", 0},          {"F0", 0},       {"F+7", 0x76},
        {"F007", 0x76},    {"F+", 0},          {"F-1", 0},          {"F1a", 0},      {"F99999999999999", 0},
        {"Pos1", 0x24},    {"home", 0x24},     {"End", 0x23},       {"ende", 0x23},  {"PAUSE", 0x13},
        {"insert", 0x2D},  {"Einfg", 0x2D},    {"scroll", 0x91},    {"\xC3\x84", 0}, {"", 0},
        {"  ", 0},         {"AB", 0},          {"\xC4\xB1", 0x49},  // dotless i upper-cases to I
        {"\xC2\xA0" "x\xE3\x80\x80", 0x58},  // no-break and ideographic spaces are trimmed
        {"+", 0},          {"Space", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(vk_from_key_name(c.name), c.vk) << '"' << c.name << '"';
}

}  // namespace
}  // namespace vc::win
