/*
 * Checks how a program path and its arguments are joined into one Windows command line that the
 * started program splits back into the same arguments. An argument stays bare unless it is empty
 * or holds a blank, a tab or a quote. Each case gives the arguments and the exact text expected
 * after the quoted program path.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::platform {
namespace {

struct QuotingCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expected;  // after the quoted program path and a space
};

class WindowsCommandLine : public testing::TestWithParam<QuotingCase> {};

TEST_P(WindowsCommandLine, QuotesEachArgumentSoItReadsBackUnchanged) {
    const QuotingCase& c = GetParam();
    EXPECT_EQ(windows_command_line(R"(C:\Windows\System32\curl.exe)", c.arguments),
              R"("C:\Windows\System32\curl.exe" )" + c.expected);
}

// Backslashes are doubled only where a quote follows, be it one in the argument or the closing
// one. In a\"b the backslash becomes two and the quote gets its own, giving a\\\"b; the closing
// backslash of "a dir\" is doubled, or it would escape the closing quote. The case names become
// test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    WindowsCommandLine, WindowsCommandLine,
    testing::Values(
        QuotingCase{"PlainArgumentsStayBare", {"-s", "https://a.example/b?c=1&d=2"}, "-s https://a.example/b?c=1&d=2"},
        QuotingCase{"SpaceAndTabAreQuoted", {"a b", "a\tb"}, "\"a b\" \"a\tb\""},
        QuotingCase{"EmptyArgumentIsAPairOfQuotes", {"-H", "", "x"}, R"(-H "" x)"},
        QuotingCase{"QuoteIsEscaped", {R"(a"b)"}, R"("a\"b")"},
        QuotingCase{"LoneQuote", {R"(")"}, R"("\"")"},
        QuotingCase{"BackslashesAwayFromQuotesStaySingle", {R"(C:\dir\file)", R"(C:\a dir\f)"},
                    R"(C:\dir\file "C:\a dir\f")"},
        QuotingCase{"BackslashesBeforeAQuoteAreDoubled", {R"(a\"b)", R"(a\\"b)"}, R"("a\\\"b" "a\\\\\"b")"},
        QuotingCase{"TrailingBackslashesOfAQuotedArgumentAreDoubled", {R"(a dir\)", R"(b c\\)"},
                    R"("a dir\\" "b c\\\\")"},
        QuotingCase{"TrailingBackslashOfABareArgumentStays", {R"(dir\)"}, R"(dir\)"},
        QuotingCase{"JsonBodyWithBracesAndBrackets", {R"({"a":[1,"b c"]})"}, R"("{\"a\":[1,\"b c\"]}")"},
        QuotingCase{"Utf8PassesThrough", {"caf\xc3\xa9", "\xf0\x9f\x98\x80 x"}, "caf\xc3\xa9 \"\xf0\x9f\x98\x80 x\""}),
    [](const testing::TestParamInfo<QuotingCase>& info) { return std::string(info.param.name); });

TEST(WindowsCommandLineProgram, PathIsQuotedEvenWithoutSpacesAndAloneWithoutArguments) {
    // Without arguments no blank follows the closing quote.
    EXPECT_EQ(windows_command_line(R"(C:\Windows\System32\curl.exe)", {}), R"("C:\Windows\System32\curl.exe")");
    EXPECT_EQ(windows_command_line(R"(C:\Program Files\x.exe)", {"-v"}), R"("C:\Program Files\x.exe" -v)");
}

}  // namespace
}  // namespace vc::platform
