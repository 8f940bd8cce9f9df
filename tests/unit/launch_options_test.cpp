/*
 * Checks how the program turns raw start arguments into a run mode and a window size. The cases
 * follow the path of the data: a Windows command line or a C argv becomes UTF-8 strings,
 * parse_command_line turns those into LaunchOptions, and run_mode_for and screenshot_window_size
 * decide from them. Each test is mostly a table of inputs with the complete expected value, so a
 * field set by mistake fails as well as a missing one. No state is shared between the tests.
 */
#include "app/launch_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vc::app {
namespace {

// Puts a program path in front, because parse_command_line skips element 0. Without it the first
// option of each case would be swallowed.
LaunchOptions parse(std::initializer_list<const char*> after_program) {
    std::vector<std::string> args{"veskora-chat.exe"};
    args.insert(args.end(), after_program.begin(), after_program.end());
    return parse_command_line(args);
}

// An option consumes the argument after it without looking at it. In the case "--page --lang de"
// the page becomes "--lang", and "de" is then an unknown argument on its own, so lang stays unset.
TEST(ParseCommandLine, EachOptionTakesTheNextArgumentWhateverItIs) {
    struct Case {
        // The array behind this list lives as long as the enclosing object when that object is
        // initialised with braces, so the loop below can still read it.
        std::initializer_list<const char*> args;
        LaunchOptions expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{"--page", "--lang", "de"}, {.page = "--lang"}},
        {{"--lang", "fr", "--page", "chat"}, {.page = "chat", .lang = "fr"}},
        {{"--screenshot", "out/shot.png", "--size", "1280x720"},
         {.screenshot_path = "out/shot.png", .size = WindowSize{1280, 720}}},
        {{"--self-test", ""}, {.self_test_path = ""}},
        // Unknown arguments and near-misses of the option names are skipped one at a time.
        {{"--verbose", "--lang", "de", "-page", "x"}, {.lang = "de"}},
        {{"--LANG", "de"}, {}},
        // As the last argument an option has no value.
        {{"--lang", "de", "--page"}, {.lang = "de"}},
        {{"--self-test"}, {}},
        // Given twice, the later one wins, absence included.
        {{"--lang", "de", "--lang", "en"}, {.lang = "en"}},
        {{"--lang", "de", "--lang"}, {}},
        {{"--size", "800x600", "--size", "800X600"}, {}},
    };
    for (const auto& c : cases) {
        // Rebuilt only for the failure message, since the table rows have no names.
        std::string joined;
        for (const char* arg : c.args) joined += std::string(arg) + ' ';
        // Compares the whole struct; fields a row does not name must still have their defaults.
        EXPECT_EQ(parse(c.args), c.expected) << joined;
    }
}

TEST(ParseCommandLine, SkipsOnlyTheProgramPath) {
    // "--lang" stands in the program's place and is skipped, which leaves "de" as an unknown
    // argument and all options at their defaults.
    const std::vector<std::string> program_looks_like_option{"--lang", "de"};
    EXPECT_EQ(parse_command_line(program_looks_like_option), LaunchOptions{});
    // With no program path at all there is nothing to skip, and the result must still be the
    // defaults.
    EXPECT_EQ(parse_command_line(std::vector<std::string>{}), LaunchOptions{});
}

// The text is split at the first "x" and both halves must be complete numbers. "0x10x20" therefore
// splits into "0" and "10x20", and the second half is refused; it is not read as hexadecimal.
TEST(ParseSize, ReadsSignedDecimalsAroundTheFirstLowerCaseX) {
    // The limits themselves are accepted and one step past either is refused: 2147483647 passes,
    // 2147483648 does not. The 20-digit row would overflow 64 bits too, so widening the type alone
    // does not cover it.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* text;
        std::optional<WindowSize> expected;
    };
    const Case cases[] = {
        {"1280x720", WindowSize{1280, 720}},
        {"+800x600", WindowSize{800, 600}},
        {"-5x10", WindowSize{-5, 10}},
        {"0x0", WindowSize{0, 0}},
        {"007x-0", WindowSize{7, 0}},
        {"2147483647x-2147483648", WindowSize{kMax, kMin}},
        {"800X600", std::nullopt},
        {"800x", std::nullopt},
        {"x720", std::nullopt},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"800 x 600", std::nullopt},
        {" 800x600", std::nullopt},
        {"800x600 ", std::nullopt},
        {"800x600x1", std::nullopt},
        {"+-5x10", std::nullopt},
        {"+x10", std::nullopt},
        {"2147483648x1", std::nullopt},
        {"1x-2147483649", std::nullopt},
        {"99999999999999999999x1", std::nullopt},
        {"0x10x20", std::nullopt},
        {"1e3x5", std::nullopt},
        {"\uFF18x1", std::nullopt},  // a full-width digit is not a digit
    };
    // The quotes in the message make leading and trailing spaces visible.
    for (const auto& c : cases) EXPECT_EQ(parse_size(c.text), c.expected) << '"' << c.text << '"';
}

// The choice depends on which options have a value, not on their order, so both orders of the pair
// are tried.
TEST(RunModeFor, SelfTestWinsThenScreenshot) {
    EXPECT_EQ(run_mode_for(parse({})), RunMode::Normal);
    EXPECT_EQ(run_mode_for(parse({"--screenshot", "a.png"})), RunMode::Screenshot);
    EXPECT_EQ(run_mode_for(parse({"--self-test", "r.json"})), RunMode::SelfTest);
    EXPECT_EQ(run_mode_for(parse({"--screenshot", "a.png", "--self-test", "r.json"})), RunMode::SelfTest);
    EXPECT_EQ(run_mode_for(parse({"--self-test", "r.json", "--screenshot", "a.png"})), RunMode::SelfTest);
    // A self-test option without a value leaves the run normal, or a screenshot run when that has a value.
    EXPECT_EQ(run_mode_for(parse({"--self-test"})), RunMode::Normal);
    // The empty self-test does not hide the screenshot, whose value was read before it.
    EXPECT_EQ(run_mode_for(parse({"--screenshot", "a.png", "--self-test"})), RunMode::Screenshot);
    EXPECT_FALSE(is_test_mode(RunMode::Normal));
    EXPECT_TRUE(is_test_mode(RunMode::Screenshot));
    EXPECT_TRUE(is_test_mode(RunMode::SelfTest));
}

// Each side is decided by itself: for {-5, 10} the width falls back to 420 while the height 10 is
// kept. Parsing lets zero and negative sizes through, so this is where they are replaced.
TEST(ScreenshotWindowSize, KeepsTheCurrentSideForRequestsBelowOnePixel) {
    const WindowSize current{420, 640};
    EXPECT_EQ(screenshot_window_size({1280, 720}, current), (WindowSize{1280, 720}));
    EXPECT_EQ(screenshot_window_size({1, 1}, current), (WindowSize{1, 1}));
    EXPECT_EQ(screenshot_window_size({-5, 10}, current), (WindowSize{420, 10}));
    EXPECT_EQ(screenshot_window_size({800, 0}, current), (WindowSize{800, 640}));
    EXPECT_EQ(screenshot_window_size({0, -1}, current), current);
}

TEST(SplitWindowsCommandLine, FollowsTheCRuntimeRules) {
    struct Case {
        std::u16string_view line;
        std::vector<std::string> expected;
    };
    // The literals are escaped once more for C++. The row a\\\\\\\"b is really a, three
    // backslashes, a quote and b: 2*1+1 backslashes give one backslash and a literal quote. With
    // four backslashes, two remain and the quote opens a group, so the space after b is kept.
    const Case cases[] = {
        {u"app.exe", {"app.exe"}},
        {u"app.exe a b\tc", {"app.exe", "a", "b", "c"}},
        {u"app.exe   a  \t b   ", {"app.exe", "a", "b"}},
        // Quotes group and may sit inside an argument.
        {u"app.exe \"a b c\" d e", {"app.exe", "a b c", "d", "e"}},
        {u"app.exe a\"b c\"d", {"app.exe", "ab cd"}},
        {u"app.exe \"\" x \"\"", {"app.exe", "", "x", ""}},
        {u"app.exe \"unterminated tail", {"app.exe", "unterminated tail"}},
        // Backslashes are literal unless a quote follows: 2n give n and a grouping quote, 2n+1 give n and a
        // literal quote.
        {u"app.exe a\\\\\\b d\"e f\"g h", {"app.exe", "a\\\\\\b", "de fg", "h"}},
        {u"app.exe a\\\\\\\"b c d", {"app.exe", "a\\\"b", "c", "d"}},
        {u"app.exe a\\\\\\\\\"b c\" d e", {"app.exe", "a\\\\b c", "d", "e"}},
        {u"app.exe \"ab\\\"c\" \"\\\\\" d", {"app.exe", "ab\"c", "\\", "d"}},
        {u"app.exe C:\\dir\\ \\\\", {"app.exe", "C:\\dir\\", "\\\\"}},
        {u"app.exe \"C:\\dir\\\\\"", {"app.exe", "C:\\dir\\"}},
        // Inside quotes a doubled quote is one literal quote and the quotes stay open.
        {u"app.exe \"a \"\"b\"\" c\"", {"app.exe", "a \"b\" c"}},
        {u"app.exe a\"b\"\" c d", {"app.exe", "ab\" c d"}},
        // The program path only toggles grouping: backslashes stay, quotes go wherever they are.
        {u"\"C:\\Program Files\\app.exe\" --lang de", {"C:\\Program Files\\app.exe", "--lang", "de"}},
        {u"C:\\Pro\"gram Fi\"les\\app.exe x", {"C:\\Program Files\\app.exe", "x"}},
        {u"\"C:\\dir\\\\\"app.exe x", {"C:\\dir\\\\app.exe", "x"}},
        {u"app.exe\\\" x", {"app.exe\\ x"}},
        {u"", {}},
        // UTF-16 is decoded to UTF-8; an unpaired surrogate becomes U+FFFD.
        {u"app.exe --page \u00FCber \U0001F600", {"app.exe", "--page", "\u00FCber", "\U0001F600"}},
        {std::u16string_view(u"app.exe a\xD83D b\xDE00\xD83D", 14), {"app.exe", "a\uFFFD", "b\uFFFD\uFFFD"}},
    };
    for (const auto& c : cases) {
        // Cuts each UTF-16 unit down to one char, which is enough for a message but not for
        // comparing.
        const std::string shown(c.line.begin(), c.line.end());
        EXPECT_EQ(split_windows_command_line(c.line), c.expected) << shown;
    }
}

// Only the broken bytes are replaced, not the whole argument. 0xFF can never start a character,
// 0xC3 lacks its second byte, and 0xE2 0x82 is a three-byte character cut short, which gives a
// single U+FFFD before the x that follows.
TEST(ArgumentsFromArgv, ReplacesMalformedBytesAndKeepsTheRest) {
    const char* const argv[] = {"./veskora-chat", "--page", "\u00FCber", "a\xFFz\xC3", "\xE2\x82x"};
    const std::vector<std::string> expected{"./veskora-chat", "--page", "\u00FCber", "a\uFFFDz\uFFFD", "\uFFFDx"};
    EXPECT_EQ(arguments_from_argv(5, argv), expected);
    // A count of zero must give an empty list even though argv has entries.
    EXPECT_TRUE(arguments_from_argv(0, argv).empty());
}

}  // namespace
}  // namespace vc::app
