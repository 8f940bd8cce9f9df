/*
 * Checks the small text helpers: reading and writing hex colours, cleaning text fields,
 * normalizing chat terms and showing versions. Many inputs are spelled as escaped bytes, so that
 * the exact UTF-8 is visible.
 */
#include "chat/terms.h"
#include "support/fixtures.h"
#include "texts/color.h"
#include "texts/text_field.h"
#include "texts/version.h"

#include <gtest/gtest.h>

#include <optional>

namespace vc::texts {
namespace {

TEST(ParseHexColor, AcceptsSixHexDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<Rgb> rgb;
    };
    // Blanks at both ends go first, including U+00A0 and U+3000, then the leading # signs, and
    // exactly six hex digits must remain. "###aBcDeF" passes, while "# FFC83D" fails on the blank
    // behind the sign.
    const Case cases[] = {
        {"#FFC83D", Rgb{0xFF, 0xC8, 0x3D}},
        {"0b1020", Rgb{0x0B, 0x10, 0x20}},
        {"###aBcDeF", Rgb{0xAB, 0xCD, 0xEF}},
        {" \t\n#07a0f8\r\n ", Rgb{0x07, 0xA0, 0xF8}},
        {"\xC2\xA0#000000\xE3\x80\x80", Rgb{0, 0, 0}},
        {"#FFF", std::nullopt},
        {"#FFC83DAA", std::nullopt},
        {"FFC83D#", std::nullopt},
        {"# FFC83D", std::nullopt},
        {"#FFC 83D", std::nullopt},
        {"#\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96", std::nullopt},  // full-width
        {"#GGGGGG", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#-12345", std::nullopt},
        {"#+12345", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_hex_color(c.text), c.rgb) << '"' << c.text << '"';
}

TEST(FormatHexColor, WritesUpperCaseDigits) {
    EXPECT_EQ(format_hex_color(Rgb{0x0B, 0xA0, 0xFF}), "#0BA0FF");
}

TEST(SanitizeTextField, DropsControlsTrimsAndCutsToFortyCharacters) {
    struct Case {
        std::string text;
        std::string clean;
    };
    // 44 characters in 48 bytes. The limit counts characters, so the cut falls right behind the
    // four-byte emoji and leaves it whole.
    const std::string forty_four = "\xC3\xA4" + std::string(38, 'x') + "\xF0\x9F\x98\x80" + "yyyy";
    std::string forty_replacements;
    for (int i = 0; i < 40; ++i) forty_replacements += "\uFFFD";
    // Trimming must also follow the cut: 39 letters, a blank and "b" are cut to 40 characters,
    // which leaves a blank at the end.
    const Case cases[] = {
        {"Night\tOwl", "NightOwl"},
        {"  \x01Name\x7F\xC2\x80\xC2\x9F  ", "Name"},
        {std::string(45, 'a'), std::string(40, 'a')},
        {std::string(39, 'a') + " b", std::string(39, 'a')},
        {forty_four, "\xC3\xA4" + std::string(38, 'x') + "\xF0\x9F\x98\x80"},
        {"\xC2\xA0 Mitte \xE3\x80\x80", "Mitte"},
        {"\t \n", ""},
        {"\xC2\xA1keep", "\xC2\xA1keep"},  // U+00A1 is past the C1 controls
        // Broken UTF-8 is repaired before the controls go, so that C2 and 80 cannot join into U+0080.
        {test::fixture_text("text-field-invalid-utf8.txt"), "a\uFFFD\uFFFDb"},
        {"\xE2\x82\x01\xAC", "\uFFFD\uFFFD"},  // a sequence broken off counts once
        {std::string(45, '\x80'), forty_replacements},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitize_text_field(c.text), c.clean) << c.text;
        // Cleaning a clean text must change nothing.
        EXPECT_EQ(sanitize_text_field(c.clean), c.clean) << "cleaned again: " << c.text;
    }
}

TEST(NormalizeTerm, TrimsLowerCasesAndCuts) {
    struct Case {
        std::string text;
        std::string term;
    };
    const Case cases[] = {
        {"  Foo  ", "foo"},
        {"GIVEAWAY", "giveaway"},
        {"\xC3\x84RGER", "\xC3\xA4rger"},
        {std::string(39, 'A') + " B", std::string(39, 'a')},
        {"\xC2\xA0\xC2\xA0", ""},
    };
    // Lower-casing reaches beyond ASCII, and the cut at 40 again leaves no blank at the end.
    for (const auto& c : cases) EXPECT_EQ(chat::normalize_term(c.text), c.term) << c.text;
}

TEST(Versions, ReadAsShownToTheUser) {
    // These are fixed strings, so a new version or build number has to be entered here as well.
    EXPECT_EQ(display_version(), "v1.3.0 \xC2\xB7 Build 51");
    EXPECT_EQ(short_version(), "v1.3.0");
    EXPECT_EQ(format_windows_version(platform::OsVersion{10, 0, 26100}), "10.0.26100");
    EXPECT_EQ(format_windows_version(std::nullopt), "unknown");
#ifdef _WIN32
    EXPECT_NE(windows_version(), "unknown");
#else
    // Off Windows the result is the same word as for a version that could not be read.
    EXPECT_EQ(windows_version(), "unknown");
#endif
}

}  // namespace
}  // namespace vc::texts
