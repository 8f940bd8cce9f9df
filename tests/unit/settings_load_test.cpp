/*
 * Runs Settings::load on texts written to one settings file in a temporary folder. A text that is
 * not an acceptable document gives the sanitized defaults and leaves the file alone. From a
 * readable one, usable values are kept, numbers out of range are mostly moved to the nearest
 * limit, and unusable values fall back without spoiling their neighbours. The table cases pair a
 * text with a check on the loaded record, and the last test covers the form in which the values
 * stand in an array without keys.
 */
#include "settings/settings.h"
#include "settings/settings_json.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace vc::settings {
namespace {

class SettingsLoad : public ::testing::Test {
protected:
    Settings load_text(std::string_view text) {
        test::write_bytes(file(), text);
        return Settings::load(file());
    }
    std::filesystem::path file() const { return dir_.path() / "settings.json"; }

    // Load passes its result through sanitize, so the tests compare with defaults that went the
    // same way.
    static Settings sanitized_defaults() {
        Settings s = default_settings();
        s.sanitize();
        return s;
    }

private:
    test::TempDir dir_;
};

TEST_F(SettingsLoad, UnreadableFilesGiveTheDefaultsAndStayUntouched) {
    // No file has been written yet, so this is the case of a missing file.
    EXPECT_EQ(Settings::load(file()), sanitized_defaults());
    EXPECT_FALSE(std::filesystem::exists(file())) << "loading must not create the file";

    // The string and the 42 are valid JSON but neither object nor array. The 129 arrays inside the
    // object make 130 levels, which is refused although the text is well formed. The literal
    // around \xFF is split because the following b is a hex digit and would join the escape. The
    // last entry passes its length, 17 characters plus the NUL, since a constructor without it
    // would stop at the NUL.
    const std::string damaged[] = {
        "",
        "this is not json",
        "{\"font_size\": 20, \"twitch_channel\": \"a\xFF" "b\"}",  // one byte that is not UTF-8
        "{\"font_size\": 20,",                                     // truncated
        "{\"font_size\": 20} trailing",
        "{\"font_size\": 20, \"deep\": " + std::string(129, '[') + std::string(129, ']') + "}",
        "\"just a string\"",
        "42",
        test::fixture_text("json-nul-ends-document.json"),
        std::string("{\"font_size\": 20}\0", 18),  // nothing may follow the document, a NUL included
    };
    for (const auto& text : damaged) {
        EXPECT_EQ(load_text(text), sanitized_defaults()) << text;
        EXPECT_EQ(test::read_bytes(file()), text);
    }
}

TEST_F(SettingsLoad, AFolderAtThePathGivesTheDefaultsAndStays) {
    std::filesystem::create_directory(file());
    test::write_bytes(file() / "inside", "x");
    EXPECT_EQ(Settings::load(file()), sanitized_defaults());
    EXPECT_EQ(test::read_bytes(file() / "inside"), "x");
}

struct LoadCase {
    const char* name;
    std::string text;
    // An ASSERT inside a check leaves only that lambda, so the remaining cases still run.
    std::function<void(const Settings&)> check;
};

TEST_F(SettingsLoad, ReadsTolerantlyAndSalvagesWhatItCan) {
    // The case of the float rounded once: floats near 16 lie 2^-19 apart, and the digits stand
    // just above the midpoint 16 + 2^-20, so the right result is the upper neighbour, 16 + 2^-19.
    // Going through a double would first round the digits to exactly that midpoint, and the tie
    // would then fall to the even neighbour, 16.
    const LoadCase cases[] = {
        {"byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF{\"font_size\": 20}",
         [](const Settings& s) { EXPECT_EQ(s.font_size, 20.0f); }},
        {"string in a float key", R"({"font_size": "18", "twitch_channel": "abc", "win_h": 700})",
         [](const Settings& s) {
             // A number in quotes is still read in a float key, and the keys after it are not
             // lost.
             EXPECT_EQ(s.font_size, 18.0f);
             EXPECT_EQ(s.twitch_channel, "abc");
             EXPECT_EQ(s.win_h, 700);
         }},
        {"fraction in an integer key", R"({"win_w": 1000.0, "win_h": 700})",
         [](const Settings& s) {
             // An integer key takes only integers written as such. 1000.0 is a whole number but
             // has a fraction part, so the width falls back to 420, as it does for 1e3 below.
             EXPECT_EQ(s.win_w, 420);
             EXPECT_EQ(s.win_h, 700);
         }},
        {"exponent in an integer key", R"({"win_w": 1e3, "font_size": 20})",
         [](const Settings& s) {
             EXPECT_EQ(s.win_w, 420);
             EXPECT_EQ(s.font_size, 20.0f);
         }},
        {"negative count", R"({"max_messages": -1})", [](const Settings& s) { EXPECT_EQ(s.max_messages, 150u); }},
        {"clamps", R"({"max_messages": 5, "win_w": 100, "win_h": 5000, "fade_seconds": 1, "hide_after": 99,
                       "hide_duration": 0.01})",
         [](const Settings& s) {
             // These values have the right type and are merely out of range, so each moves to its
             // nearest limit: 5 becomes 20 and 5000 becomes 4000. The -1 above does not fit the
             // unsigned count at all and gives 150 instead.
             EXPECT_EQ(s.max_messages, 20u);
             EXPECT_EQ(s.win_w, 200);
             EXPECT_EQ(s.win_h, 4000);
             EXPECT_EQ(s.fade_seconds, 3.0f);
             EXPECT_EQ(s.hide_after, 60.0f);
             EXPECT_EQ(s.hide_duration, 0.2f);
         }},
        {"float beyond range", R"({"font_size": 1e39})", [](const Settings& s) { EXPECT_EQ(s.font_size, 48.0f); }},
        {"floats beyond a double", R"({"font_size": 1e400, "hide_after": -1e400, "kick_channel": "k"})",
         [](const Settings& s) {
             // A number too large for a double still has a direction: 1e400 ends at the upper
             // limit of 48 and -1e400 at the lower limit of 3.
             EXPECT_EQ(s.font_size, 48.0f);
             EXPECT_EQ(s.hide_after, 3.0f);
             EXPECT_EQ(s.kick_channel, "k");
         }},
        {"float rounded once from its digits", R"({"font_size": 16.000000953674317})",
         [](const Settings& s) { EXPECT_EQ(s.font_size, 16.0000019073486328125f); }},
        {"number beyond a double in an unknown key", R"({"zzz": 1e400, "twitch_channel": "abc"})",
         [](const Settings& s) { EXPECT_EQ(s.twitch_channel, "abc"); }},
        {"integers beyond 64 bits", R"({"win_w": 123456789012345678901234567890, "max_messages": 1e400,
                                       "win_h": 700})",
         [](const Settings& s) {
             // Integer keys are not clamped here: a number that no 64-bit integer holds counts as
             // unusable and gives the fallback.
             EXPECT_EQ(s.win_w, 420);
             EXPECT_EQ(s.max_messages, 150u);
             EXPECT_EQ(s.win_h, 700);
         }},
        {"theme numbers beyond a double",
         R"({"custom_themes": [{"name": "Mine", "radius": 1e400, "gap": -1e400, "zzz": 1e999}], "theme": "Mine"})",
         [](const Settings& s) {
             ASSERT_EQ(s.custom_themes.size(), 1u);
             // Inside a theme such numbers give the field's default, unlike the top-level floats,
             // which go to a limit.
             EXPECT_EQ(s.custom_themes[0].radius, Theme{}.radius);
             EXPECT_EQ(s.custom_themes[0].gap, Theme{}.gap);
         }},
        {"alias alone", R"({"auto_update_check": false})", [](const Settings& s) { EXPECT_FALSE(s.auto_update); }},
        {"alias with its key", R"({"auto_update": true, "auto_update_check": false, "kick_channel": "k"})",
         [](const Settings& s) {
             // With both names present, the alias's false prevails over the true that stands
             // before it.
             EXPECT_FALSE(s.auto_update);
             EXPECT_EQ(s.kick_channel, "k");
         }},
        {"one bad custom theme",
         R"({"custom_themes": [{"name": "Good"}, {"name": "Bad", "radius": "big"}], "theme": "Good"})",
         [](const Settings& s) {
             // One theme that cannot be read drops the whole list, the good one included, yet the
             // chosen name stays although no custom theme bears it.
             EXPECT_TRUE(s.custom_themes.empty());
             EXPECT_EQ(s.theme, "Good");
         }},
        {"bad hotkey member", R"({"hotkey": {"ctrl": "yes"}, "font_size": 20})",
         [](const Settings& s) {
             // A single bad member resets the whole hotkey, not just that member.
             EXPECT_EQ(s.hotkey, Hotkey{});
             EXPECT_EQ(s.font_size, 20.0f);
         }},
        {"unknown key", R"({"no_such_key": {"x": [1]}, "font_size": 20})",
         [](const Settings& s) { EXPECT_EQ(s.font_size, 20.0f); }},
        {"key given twice", R"({"font_size": 20, "font_size": 22})",
         [](const Settings& s) { EXPECT_EQ(s.font_size, 22.0f); }},
        {"null in a string key", R"({"twitch_channel": null, "kick_channel": "k"})",
         [](const Settings& s) {
             EXPECT_EQ(s.twitch_channel, "");
             EXPECT_EQ(s.kick_channel, "k");
         }},
        {"empty array", "[]", [](const Settings& s) { EXPECT_EQ(s, sanitized_defaults()); }},
        {"legacy fade key", R"({"fade_enabled": false})", [](const Settings& s) { EXPECT_FALSE(s.hide_messages); }},
        {"legacy fade key in a damaged file", R"({"fade_enabled": false, "font_size": "x"})",
         [](const Settings& s) { EXPECT_FALSE(s.hide_messages); }},
        {"legacy key beside the new one", R"({"fade_enabled": false, "hide_messages": true})",
         [](const Settings& s) { EXPECT_TRUE(s.hide_messages); }},
        {"language in upper case", R"({"language": "DE"})", [](const Settings& s) { EXPECT_EQ(s.language, "en"); }},
        {"unknown hotkey key", R"({"hotkey": {"ctrl": false, "alt": true, "key": "F25"}})",
         [](const Settings& s) { EXPECT_EQ(s.hotkey, (Hotkey{true, true, false, false, "V"})); }},
        {"history hotkey equal to settings hotkey",
         R"({"hotkey": {"key": "h"}, "history_hotkey": {"key": "H"}})",
         [](const Settings& s) {
             EXPECT_EQ(s.hotkey.key, "h");
             // Keys are compared ignoring case, so h and H collide. A history hotkey that collides
             // falls back to H, and as H is the key already taken here, it moves on to J. In the
             // next case the collision is on V, so H is free and is used.
             EXPECT_EQ(s.history_hotkey, (Hotkey{true, true, false, false, "J"}));
         }},
        {"history hotkey equal ignoring case", R"({"history_hotkey": {"key": "v"}})",
         [](const Settings& s) { EXPECT_EQ(s.history_hotkey, (Hotkey{true, true, false, false, "H"})); }},
        {"history hotkey invalid", R"({"history_hotkey": {"key": "Ä"}})",
         [](const Settings& s) { EXPECT_EQ(s.history_hotkey.key, "H"); }},
        {"hotkey members default one by one", R"({"hotkey": {"key": "K"}, "history_hotkey": {"ctrl": false}})",
         [](const Settings& s) {
             EXPECT_EQ(s.hotkey, (Hotkey{true, true, false, false, "K"}));
             // The missing key becomes V, the default of any Hotkey, and not the H that replaces a
             // rejected history hotkey.
             EXPECT_EQ(s.history_hotkey, (Hotkey{false, true, false, false, "V"}));
         }},
        {"highlight words", R"({"highlight_words": ["  Foo  ", "foo", "", "bar"]})",
         [](const Settings& s) { EXPECT_EQ(s.highlight_words, (std::vector<std::string>{"foo", "bar"})); }},
        {"highlight colour kept as written", R"({"highlight_color": " #ffc0aa\t"})",
         [](const Settings& s) { EXPECT_EQ(s.highlight_color, " #ffc0aa\t"); }},
        {"highlight colour with five digits", R"({"highlight_color": "#FFC83"})",
         [](const Settings& s) { EXPECT_EQ(s.highlight_color, "#FFC83D"); }},
        {"custom themes sanitised", R"({"custom_themes": [{"name": " Mine ", "radius": 30, "bg": "#abcdef"}]})",
         [](const Settings& s) {
             ASSERT_EQ(s.custom_themes.size(), 1u);
             EXPECT_EQ(s.custom_themes[0].name, "Mine");
             EXPECT_EQ(s.custom_themes[0].radius, 16.0f);
             EXPECT_EQ(s.custom_themes[0].bg, "#ABCDEF");
         }},
        {"full integer ranges", R"({"win_x": -2147483648, "win_y": 2147483647, "crash_seen": 18446744073709551615})",
         [](const Settings& s) {
             // The lowest int passes through unchanged, and it is the very value of
             // kNoWindowPosition.
             EXPECT_EQ(s.win_x, kNoWindowPosition);
             EXPECT_EQ(s.win_y, 2147483647);
             EXPECT_EQ(s.crash_seen, 18446744073709551615u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(load_text(c.text));
    }
}

TEST_F(SettingsLoad, KeepsTheFirstFiftyDistinctHighlightWords) {
    std::string words;
    // The first word gets no comma, which gives "w0","w1" and so on up to "w59".
    for (int i = 0; i < 60; ++i) words += (i ? ",\"w" : "\"w") + std::to_string(i) + "\"";
    const Settings s = load_text("{\"highlight_words\": [" + words + "]}");
    ASSERT_EQ(s.highlight_words.size(), 50u);
    EXPECT_EQ(s.highlight_words.front(), "w0");
    // 60 words go in and the list is cut at 50, so w49 is the last one kept.
    EXPECT_EQ(s.highlight_words.back(), "w49");
}

// The array form lists the values in declared order, so a file written as an object and turned into an array
// must load to the same record.
TEST_F(SettingsLoad, ArrayFormLoadsLikeTheObjectForm) {
    Settings s = default_settings();
    s.twitch_channel = "somechannel";
    s.font_size = 24.0f;
    s.custom_themes.push_back(Theme{});
    s.highlight_words = {"hi"};
    // The ordered variant is needed because plain nlohmann::json sorts its keys, which would put
    // the values at the wrong places in the array.
    const auto ordered = nlohmann::ordered_json::parse(settings_to_json_text(s));
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const auto& [key, value] : ordered.items()) values.push_back(value);
    ASSERT_EQ(values.size(), 49u);
    // Equality holds because sanitize has nothing to change in these values: 24 is below the limit
    // of 48, and "hi" is already trimmed and in lower case.
    EXPECT_EQ(load_text(values.dump()), s);

    // A fiftieth value has no field to go to. The array is then refused as a whole instead of
    // being read up to its 49th value.
    values.push_back(true);
    EXPECT_EQ(load_text(values.dump()), sanitized_defaults());
}

}  // namespace
}  // namespace vc::settings
