/*
 * Pins down the theme values beneath the file layer: the presets, how a selected name finds its
 * theme, how values are cleaned, and the JSON form. Lookup tries the presets first, then the
 * custom themes, and falls back to the default theme. Reading JSON checks types and variant names
 * but lets numbers out of range through, even infinities, so Theme::sanitize has to follow before
 * a theme from outside is used.
 */
#include "json/document.h"
#include "json/writer.h"
#include "settings/settings.h"
#include "settings/theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vc::settings {
namespace {

// The order is part of the contract. The first preset equals a default-constructed theme, and
// other tests pick presets by index, such as 3 for Hell.
TEST(Presets, HoldTheirValuesInOrder) {
    const auto presets = builtin_themes();
    ASSERT_EQ(presets.size(), 5u);
    EXPECT_EQ(presets[0], Theme{});

    // Holds just the fields in which the presets differ. Those they share are compared with fixed
    // values in the loop.
    struct Row {
        const char* name;
        const char* bg;
        const char* msg_bg;
        float msg_bg_opacity;
        const char* accent;
        const char* text;
        NameColor name_color;
        FontChoice chat_font;
        float padding, gap, radius;
        bool accent_bar, text_shadow;
    };
    const Row rows[] = {
        {"VESKORA", "#08090B", "#08090B", 0.72f, "#07A0F8", "#FFFFFF", NameColor::Platform, FontChoice::Regular, 8, 5,
         6, true, false},
        {"VESKORA Clean", "#08090B", "#08090B", 0.0f, "#07A0F8", "#FFFFFF", NameColor::Platform,
         FontChoice::SemiBold, 3, 3, 6, false, true},
        {"VESKORA Blau", "#08090B", "#07A0F8", 0.85f, "#FFFFFF", "#FFFFFF", NameColor::Text, FontChoice::SemiBold, 8,
         5, 6, true, false},
        {"Hell", "#F2F4F7", "#FFFFFF", 0.92f, "#07A0F8", "#08090B", NameColor::Accent, FontChoice::Regular, 8, 5, 6,
         true, false},
        {"Mitternacht", "#0B1020", "#121A33", 0.8f, "#5B8CFF", "#E6ECFF", NameColor::Platform, FontChoice::Regular, 8,
         5, 12, false, false},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const Theme& t = presets[i];
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(t.name, r.name);
        EXPECT_EQ(t.bg, r.bg);
        EXPECT_EQ(t.bg_opacity, 0.0f);
        EXPECT_EQ(t.msg_bg, r.msg_bg);
        EXPECT_EQ(t.msg_bg_opacity, r.msg_bg_opacity);
        EXPECT_EQ(t.accent, r.accent);
        EXPECT_EQ(t.text, r.text);
        EXPECT_EQ(t.name_color, r.name_color);
        EXPECT_EQ(t.chat_font, r.chat_font);
        EXPECT_EQ(t.title_font, FontChoice::BlackItalic);
        // The f suffix matters: 1.35 as a double differs from the nearest float, so the comparison
        // would fail without it.
        EXPECT_EQ(t.line_spacing, 1.35f);
        EXPECT_EQ(t.padding, r.padding);
        EXPECT_EQ(t.gap, r.gap);
        EXPECT_EQ(t.radius, r.radius);
        EXPECT_EQ(t.accent_bar, r.accent_bar);
        EXPECT_EQ(t.text_shadow, r.text_shadow);
        EXPECT_FALSE(t.text_outline);
        EXPECT_EQ(t.name_custom, "#07A0F8");
        // Cleaning must leave a preset as it is, otherwise a copy could change merely by being
        // cleaned.
        EXPECT_EQ(Theme::sanitize(t), t) << "presets are valid as built";
    }
}

// The accent serves as a mark that tells apart two themes of the same name.
Theme named(std::string name, std::string accent) {
    Theme t;
    t.name = std::move(name);
    t.accent = std::move(accent);
    return t;
}

TEST(ThemeSelection, PresetsComeFirstAndNamesMatchExactly) {
    struct Case {
        const char* selected;
        std::vector<Theme> custom;
        const char* drawn_accent;  // tells which theme current_theme returned
        // The position within the custom themes, not within the full list. It is empty for presets
        // and for names that nothing matches, as neither can be edited.
        std::optional<std::size_t> editable;
    };
    // A preset hides a custom theme of the same name, so "Mitternacht" draws #5B8CFF and not
    // #111111. Of two custom themes called "Twin" the first wins, at index 1. "Gone" matches
    // nothing and draws the default accent.
    const Case cases[] = {
        {"Hell", {}, "#07A0F8", std::nullopt},
        {"hell", {}, "#07A0F8", std::nullopt},
        {"Mitternacht", {named("Mitternacht", "#111111")}, "#5B8CFF", std::nullopt},
        {"Twin", {named("Other", "#222222"), named("Twin", "#333333"), named("Twin", "#444444")}, "#333333", 1},
        {"Gone", {named("Other", "#222222")}, "#07A0F8", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        Settings s = default_settings();
        s.theme = c.selected;
        s.custom_themes = c.custom;
        EXPECT_EQ(current_theme(s).accent, c.drawn_accent);
        EXPECT_EQ(custom_theme_index(s), c.editable);
        // Falling back to the default does not rewrite the stored selection.
        EXPECT_EQ(s.theme, c.selected);
    }
    // Hell and the default theme share the accent #07A0F8, so the table above cannot tell them
    // apart. Comparing whole themes shows that "Hell" finds the preset and "hell" does not.
    Settings s = default_settings();
    s.theme = "Hell";
    EXPECT_EQ(current_theme(s), builtin_themes()[3]);
    s.theme = "hell";
    EXPECT_EQ(current_theme(s), Theme{});
}

TEST(ThemeSelection, AllThemesListsPresetsThenCustomThemes) {
    const auto themes = all_themes({named("A", "#000000"), named("B", "#000000")});
    // Five presets and two custom themes, so the custom ones start at index 5.
    ASSERT_EQ(themes.size(), 7u);
    EXPECT_EQ(themes[4].name, "Mitternacht");
    EXPECT_EQ(themes[5].name, "A");
    EXPECT_EQ(themes[6].name, "B");
}

TEST(ThemeSanitize, BringsEveryValueIntoRange) {
    struct Case {
        const char* what;
        // Has to be a std::function and not a plain function pointer, because one of the cases
        // captures nan and inf.
        std::function<void(Theme&)> change;
        std::function<void(const Theme&)> check;
    };
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"colour forms", [](Theme& t) { t.bg = "  ##0b1020"; },
         [](const Theme& t) { EXPECT_EQ(t.bg, "#0B1020"); }},
        {"colour word takes the default's colour, not the copied preset's",
         [](Theme& t) {
             t = builtin_themes()[3];
             // Hell's own text colour is #08090B, so getting #FFFFFF back shows that the
             // replacement comes from the default theme.
             t.text = "black";
         },
         [](const Theme& t) { EXPECT_EQ(t.text, "#FFFFFF"); }},
        {"every colour checked",
         [](Theme& t) {
             // Five, seven and three digits are all refused, so the short form #abc is not
             // expanded. Each field falls back to its own default, which is why msg_bg gets a
             // different colour from the other two.
             t.msg_bg = "#12345";
             t.accent = "#1234567";
             t.name_custom = "#abc";
         },
         [](const Theme& t) {
             EXPECT_EQ(t.msg_bg, "#08090B");
             EXPECT_EQ(t.accent, "#07A0F8");
             EXPECT_EQ(t.name_custom, "#07A0F8");
         }},
        {"clamps",
         [](Theme& t) {
             // Each value lies outside its range and must land on the nearer end: a radius of 30
             // becomes 16, a gap of 21 becomes 20, and a line spacing of 0.5 becomes 1.
             t.radius = 30;
             t.padding = -2;
             t.msg_bg_opacity = 1.5f;
             t.bg_opacity = -1;
             t.gap = 21;
             t.line_spacing = 0.5f;
         },
         [](const Theme& t) {
             EXPECT_EQ(t.radius, 16.0f);
             EXPECT_EQ(t.padding, 0.0f);
             EXPECT_EQ(t.msg_bg_opacity, 1.0f);
             EXPECT_EQ(t.bg_opacity, 0.0f);
             EXPECT_EQ(t.gap, 20.0f);
             EXPECT_EQ(t.line_spacing, 1.0f);
         }},
        {"non-finite numbers take the default's",
         [nan, inf](Theme& t) {
             t.line_spacing = nan;
             // Clamping alone would turn infinity into 16 and minus infinity into 0. The expected
             // 6 and 8 show that numbers which are not finite are replaced before the clamp. NaN
             // needs this too, since it compares false with both limits.
             t.radius = inf;
             t.padding = -inf;
             t.msg_bg_opacity = nan;
             t.gap = nan;
         },
         [](const Theme& t) {
             EXPECT_EQ(t.line_spacing, 1.35f);
             EXPECT_EQ(t.radius, 6.0f);
             EXPECT_EQ(t.padding, 8.0f);
             EXPECT_EQ(t.msg_bg_opacity, 0.72f);
             EXPECT_EQ(t.gap, 5.0f);
         }},
        {"name of control characters and blanks", [](Theme& t) { t.name = "\t \x01 \xC2\x85 "; },
         [](const Theme& t) { EXPECT_EQ(t.name, "Theme"); }},
        {"long name", [](Theme& t) { t.name = std::string(50, 'n'); },
         [](const Theme& t) { EXPECT_EQ(t.name, std::string(40, 'n')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh default theme for each case, so no change carries over to the next.
        Theme t;
        c.change(t);
        c.check(Theme::sanitize(t));
    }
}

// Text that does not parse and a theme that is refused both come back as an error. A test that
// expects a refusal therefore needs well-formed JSON, or it would pass without reaching the theme
// reader.
std::expected<Theme, jsonio::ReadError> read(std::string_view text) {
    const auto doc = jsonio::parse_document(text);
    if (!doc) return std::unexpected(jsonio::ReadError{"json"});
    return theme_from_json(*doc);
}

TEST(ThemeJson, ReadsObjectsAndArraysStrictly) {
    // Keys that are absent keep the default theme's values, and unknown ones are ignored.
    const auto sparse = read(R"({"name": "X", "radius": 3, "unknown": [1, 2]})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->name, "X");
    EXPECT_EQ(sparse->radius, 3.0f);
    EXPECT_EQ(sparse->title_font, FontChoice::BlackItalic);

    const auto variants = read(R"({"name_color": "Custom", "chat_font": "System", "title_font": "Bold"})");
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->name_color, NameColor::Custom);
    EXPECT_EQ(variants->chat_font, FontChoice::System);
    EXPECT_EQ(variants->title_font, FontChoice::Bold);

    // Unknown keys are skipped unseen, and numbers of any size round once to the nearest float.
    const auto numbers = read(R"({"zzz": 1e999, "radius": 1e400, "padding": 16.000000953674317, "gap": -1e400})");
    ASSERT_TRUE(numbers);
    // The reader hands infinity on unchanged. Replacing it is the job of Theme::sanitize.
    EXPECT_EQ(numbers->radius, std::numeric_limits<float>::infinity());
    // The text lies just above the midpoint between 16 and the next float, 16.0000019073486328125.
    // Rounding to a double first would land exactly on that midpoint, and the second rounding
    // would then go down to 16.
    EXPECT_EQ(numbers->padding, 16.0000019073486328125f);
    EXPECT_EQ(numbers->gap, -std::numeric_limits<float>::infinity());

    // An array fills the fields in the order they are written, here the name, the background and
    // its opacity. The fields after the end of a short array keep their defaults.
    const auto array = read(R"(["Arr", "#000000", 0.5])");
    ASSERT_TRUE(array);
    EXPECT_EQ(array->name, "Arr");
    EXPECT_EQ(array->bg_opacity, 0.5f);
    EXPECT_EQ(array->msg_bg, "#08090B");

    // Types are not converted: 1 is not a boolean, null is not a name and "big" is not a number.
    // The last array has 19 elements for 18 fields, so one too many is refused as well.
    const char* refused[] = {
        R"({"title_font": "blackitalic"})", R"({"name_color": 1})",   R"({"radius": "big"})",
        R"({"accent_bar": 1})",             R"({"name": null})",      R"("VESKORA")",
        R"([1])",                            R"([)" R"("a","#000000",0,"#000000",0,"#000000","#000000","Platform",)"
                                             R"("Regular","Regular",1,1,1,1,true,true,true,"#000000",true])",
    };
    for (const char* text : refused) EXPECT_FALSE(read(text)) << text;
}

TEST(ThemeJson, WritesAllKeysAndReadsBack) {
    // Index 1 is VESKORA Clean. Its SemiBold font and its text shadow differ from the defaults, so
    // a key that was not written would show up in the comparison.
    Theme t = builtin_themes()[1];
    t.name = "Kopie \xC3\xA4";
    jsonio::JsonWriter w;
    theme_to_json(w, t);
    const auto back = read(w.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
    // The ä is written as its two UTF-8 bytes and not as an escape.
    EXPECT_TRUE(w.text().starts_with("{\n  \"name\": \"Kopie \xC3\xA4\",\n  \"bg\": \"#08090B\",\n"));
    EXPECT_NE(w.text().find("  \"chat_font\": \"SemiBold\",\n"), std::string::npos);
    // The last key has no comma after it, and the text stops at the brace.
    EXPECT_TRUE(w.text().ends_with("  \"text_shadow\": true,\n  \"text_outline\": false,\n"
                                   "  \"name_custom\": \"#07A0F8\"\n}"));
}

}  // namespace
}  // namespace vc::settings
