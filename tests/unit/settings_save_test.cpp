/*
 * Checks the exact JSON text that settings turn into, the trip of that text to disk and back, and
 * the paths it is stored under. The text tests call settings_to_json_text directly and compare
 * layout and number format character by character. The disk tests run Settings::save and
 * Settings::load in a temporary folder that their fixture holds, and also look for a leftover
 * temporary file. The path tests change environment variables for the length of a scope, so the
 * order and nesting of those scopes matter.
 */
#include "settings/settings.h"
#include "settings/settings_json.h"
#include "support/env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vc::settings {
namespace {

// Compared as a whole vector, so order counts as much as content: a new setting has to be added
// here at the place where it is written.
const std::vector<std::string> kDeclaredKeys{
    "language", "twitch_channel", "youtube_channel", "kick_channel", "youtube_enabled", "kick_enabled",
    "auto_connect", "win_x", "win_y", "win_w", "win_h", "click_through", "hotkey", "obs_chroma", "font_size",
    "fade_enabled", "fade_seconds", "show_badges", "show_platform", "emotes_bttv", "emotes_ffz", "emotes_7tv",
    "animate_emotes", "max_messages", "hide_bots", "bots", "hide_commands", "blocked_users", "theme",
    "custom_themes", "last_seen_version", "start_overlay", "overlay_click_through", "always_on_top",
    "hide_messages", "hide_after", "hide_duration", "history_hotkey", "game_tip_closed", "auto_update",
    "last_update_check", "skipped_version", "last_daily_check", "seen_notice", "install_attempt", "crash_seen",
    "highlight_mentions", "highlight_words", "highlight_color",
};

// The keys of the members written at the top level, in the order they appear.
std::vector<std::string> top_level_keys(const std::string& text) {
    std::vector<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Relies on the two-space indentation: a top-level member has its quote at index 2, while
        // deeper lines have a space there. For '  "win_w": 420,' the closing quote is at index 8,
        // so 8 - 3 = 5 characters are taken, win_w.
        if (line.size() > 3 && line.starts_with("  \"")) keys.push_back(line.substr(3, line.find('"', 3) - 3));
    }
    return keys;
}

TEST(SettingsText, DefaultsAreWrittenInTheFileLayout) {
    Settings s = default_settings();
    // Set by hand so that the expected text does not depend on the language default_settings
    // picks.
    s.language = "de";
    const std::string text = settings_to_json_text(s);
    EXPECT_EQ(top_level_keys(text), kDeclaredKeys);
    EXPECT_TRUE(text.starts_with("{\n  \"language\": \"de\",\n  \"twitch_channel\": \"\",\n"));
    // The text ends with the closing brace, without a newline after it.
    EXPECT_TRUE(text.ends_with("  \"highlight_words\": [],\n  \"highlight_color\": \"#FFC83D\"\n}"));
    // Whole floats keep their decimal (18.0) while integers have none (420). An empty list stays
    // on one line as [], a filled one gets a line for each entry.
    const char* fragments[] = {
        "  \"win_x\": -2147483648,\n  \"win_y\": -2147483648,\n  \"win_w\": 420,\n  \"win_h\": 640,\n",
        "  \"hotkey\": {\n    \"ctrl\": true,\n    \"shift\": true,\n    \"alt\": false,\n    \"win\": false,\n"
        "    \"key\": \"V\"\n  },\n",
        "  \"font_size\": 18.0,\n  \"fade_enabled\": true,\n  \"fade_seconds\": 30.0,\n",
        "  \"max_messages\": 150,\n",
        "  \"bots\": [\n    \"nightbot\",\n    \"streamelements\",\n",
        "    \"kickbot\"\n  ],\n",
        "  \"blocked_users\": [],\n  \"theme\": \"VESKORA\",\n  \"custom_themes\": [],\n",
        "  \"hide_after\": 8.0,\n  \"hide_duration\": 0.6,\n",
        "    \"key\": \"H\"\n  },\n",
    };
    for (const char* fragment : fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
}

TEST(SettingsText, CustomThemesAreNestedOneLevelDeeper) {
    Settings s = default_settings();
    Theme theme;
    // The quote and the newline must come out escaped; an unescaped one would end the JSON string
    // early or make it invalid.
    theme.name = "Mine \"quoted\"\n";
    s.custom_themes.push_back(theme);
    const std::string text = settings_to_json_text(s);
    // Only the name was set, so the other values are the defaults of Theme. Each level adds two
    // spaces: the theme's brace has four, its members six.
    EXPECT_NE(text.find("  \"custom_themes\": [\n    {\n      \"name\": \"Mine \\\"quoted\\\"\\n\",\n"
                        "      \"bg\": \"#08090B\",\n      \"bg_opacity\": 0.0,\n"),
              std::string::npos);
    EXPECT_NE(text.find("      \"msg_bg_opacity\": 0.72,\n"), std::string::npos);
    EXPECT_NE(text.find("      \"name_color\": \"Platform\",\n      \"chat_font\": \"Regular\",\n"
                        "      \"title_font\": \"BlackItalic\",\n      \"line_spacing\": 1.35,\n"),
              std::string::npos);
    // Also pins name_custom as the last member of a theme, since no comma follows it.
    EXPECT_NE(text.find("      \"name_custom\": \"#07A0F8\"\n    }\n  ],\n"), std::string::npos);
}

class SettingsSave : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each test has its own TempDir.
    test::TempDir dir_;
};

TEST_F(SettingsSave, RoundTripsEveryMember) {
    Settings s = default_settings();
    s.language = "de";
    // Mixes two-byte and four-byte UTF-8, a quote, a backslash and a control character, which JSON
    // allows only in escaped form.
    s.twitch_channel = "Kanal \xC3\xA4\xF0\x9F\x98\x80 \"x\" \\ \x01";
    s.youtube_enabled = true;
    s.win_x = -1920;
    s.win_y = 12;
    s.win_w = 800;
    s.hotkey = Hotkey{false, true, true, true, "F5"};
    // 13.7 has no exact binary form, and the comparison below is exact, so enough digits must be
    // written to read the same float back.
    s.font_size = 13.7f;
    s.max_messages = 333;
    // The default list has entries; an emptied one must come back empty and not be refilled.
    s.bots = {};
    s.blocked_users = {"a", "b"};
    Theme theme = builtin_themes()[4];
    theme.name = "Nacht";
    theme.line_spacing = 1.123456f;
    s.custom_themes = {theme, Theme{}};
    s.theme = "Nacht";
    s.hide_duration = 1.9f;
    s.history_hotkey = Hotkey{true, false, false, false, "END"};
    // The largest unsigned 64-bit value, 2^64 - 1. A detour through double, with its 53 bits of
    // precision, would change it.
    s.last_update_check = 18446744073709551615u;
    s.highlight_words = {"gg", "frage"};

    const auto path = dir_.path() / "settings.json";
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(Settings::load(path), s);
    EXPECT_FALSE(std::filesystem::exists(temporary_settings_path(path)));
}

TEST_F(SettingsSave, CreatesMissingFoldersAndReplacesTheOldFile) {
    // Neither of the two folders below the temporary one exists yet, so save has to create both.
    const auto path = dir_.path() / "J\xC3\xBCrgen \xF0\x9F\x98\x80" / "VESKORA Chat" / "settings.json";
    Settings s = default_settings();
    ASSERT_TRUE(s.save(path));
    s.font_size = 30.0f;
    // This save meets the file left by the first one and has to replace it.
    ASSERT_TRUE(s.save(path));
    const std::string text = test::read_bytes(path);
    EXPECT_EQ(text, settings_to_json_text(s));
    EXPECT_FALSE(text.ends_with("\n"));
    EXPECT_EQ(Settings::load(path).font_size, 30.0f);
}

TEST_F(SettingsSave, ReportsFailuresAndKeepsTheOldFile) {
    // A regular file stands where the parent folder should be, so that folder can't be created.
    const auto blocker = dir_.path() / "not-a-folder";
    test::write_bytes(blocker, "x");
    EXPECT_FALSE(default_settings().save(blocker / "settings.json"));

    // A folder where the file should be is left alone, and not even the temporary file is written.
    const auto taken = dir_.path() / "settings.json";
    std::filesystem::create_directory(taken);
    // With a file inside, a removed or replaced folder would be noticed below.
    test::write_bytes(taken / "inside", "x");
    EXPECT_FALSE(default_settings().save(taken));
    EXPECT_EQ(test::read_bytes(taken / "inside"), "x");
    EXPECT_FALSE(std::filesystem::exists(temporary_settings_path(taken)));
}

TEST(SettingsPath, TemporaryFileReplacesTheExtension) {
    // The last extension gives way to .json.tmp, whatever it was; a name without one just gains
    // it. The dot in the folder a.b is not taken for an extension.
    EXPECT_EQ(temporary_settings_path("dir/settings.json"), std::filesystem::path("dir/settings.json.tmp"));
    EXPECT_EQ(temporary_settings_path("dir/settings"), std::filesystem::path("dir/settings.json.tmp"));
    EXPECT_EQ(temporary_settings_path("a.b/config.txt"), std::filesystem::path("a.b/config.json.tmp"));
}

TEST(SettingsPath, LivesUnderTheRoamingFolder) {
    {
        // Outside the #ifdef, so APPDATA is expected to be used on other systems too. The block
        // ends this value before the next one is set.
        test::ScopedEnv appdata("APPDATA", "roaming");
        EXPECT_EQ(settings_path(), std::filesystem::path("roaming") / "VESKORA Chat" / "settings.json");
    }
    test::ScopedEnv appdata("APPDATA", std::nullopt);
#ifdef _WIN32
    EXPECT_EQ(settings_path(), std::filesystem::path(".") / "VESKORA Chat" / "settings.json");
#else
    {
        // XDG_CONFIG_HOME comes before HOME; the .config folder under HOME is used once the former
        // has no value.
        test::ScopedEnv config("XDG_CONFIG_HOME", "/xdg");
        EXPECT_EQ(settings_path(), std::filesystem::path("/xdg/VESKORA Chat/settings.json"));
    }
    test::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    test::ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(settings_path(), std::filesystem::path("/home/u/.config/VESKORA Chat/settings.json"));
#endif
}

TEST(DefaultSettings, GermanForEveryGermanRegionOnly) {
    struct Case {
        std::uint16_t language_id;
        const char* language;
    };
    // In a Windows language identifier the low ten bits hold the language and the bits above them
    // the region. 0x0407 and 0x0C07 both leave 0x007, German, while 0x040C leaves 0x00C.
    const Case cases[] = {{0x0407, "de"}, {0x0807, "de"}, {0x0C07, "de"}, {0x1007, "de"},
                          {0x0409, "en"}, {0x040C, "en"}, {0x0411, "en"}, {0x0000, "en"}};
    // A failure prints the identifier in decimal, so 0x0407 shows up as 1031.
    for (const auto& c : cases) EXPECT_EQ(language_for_ui_language(c.language_id), c.language) << c.language_id;
}

}  // namespace
}  // namespace vc::settings
