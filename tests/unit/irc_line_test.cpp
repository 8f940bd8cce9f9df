/*
 * Checks parse_irc_line, which turns one line of text into tags, prefix, command and params, and
 * find_tag, which looks up a tag in the result. Tables pair an input with the whole expected
 * IrcLine, or with no line at all. The parser is lenient: text that is not IRC still gives a line,
 * so callers have to look at the command themselves.
 */
#include "net/twitch/irc_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vc::net::twitch {
namespace {

// Makes a failed comparison readable; PrintToString quotes the texts and escapes control
// characters, so a stray blank or tab can be seen.
std::string describe(const std::optional<IrcLine>& line) {
    if (!line) return "no line";
    std::string out = "tags:";
    for (const IrcTag& tag : line->tags)
        out += " [" + testing::PrintToString(tag.key) + "=" + testing::PrintToString(tag.value) + "]";
    out += " prefix:" + testing::PrintToString(line->prefix) + " command:" + testing::PrintToString(line->command) +
           " params:";
    for (const std::string& param : line->params) out += " " + testing::PrintToString(param);
    return out;
}

TEST(IrcLine, ParsesTagsPrefixCommandAndParams) {
    struct Case {
        std::string text;
        std::optional<IrcLine> line;
    };
    // The tags run from @ to the first blank and are split at semicolons, then at the first equals
    // sign: "k=a=b" is key k with value "a=b". A param that starts with a colon takes the rest of
    // the line, blanks and further colons included. Only line ends are cut from the end of the
    // text. "@a=1" gives no line, but "@a=1 " gives one with an empty command.
    const Case cases[] = {
        {"", std::nullopt},
        {"\r\n", std::nullopt},
        {"\n\r\r\n", std::nullopt},
        {"@a=1", std::nullopt},  // tags with nothing after them
        {"@a=1\r\n", std::nullopt},
        {"PING :server\r\n", IrcLine{{}, "", "PING", {"server"}}},
        {"PING :server\n\r\n\r", IrcLine{{}, "", "PING", {"server"}}},
        {"@a=1;b PRIVMSG #c :hi there", IrcLine{{{"a", "1"}, {"b", ""}}, "", "PRIVMSG", {"#c", "hi there"}}},
        {"@a=1 ", IrcLine{{{"a", "1"}}, "", "", {}}},
        {"@a=1; CMD", IrcLine{{{"a", "1"}, {"", ""}}, "", "CMD", {}}},
        {"@ CMD", IrcLine{{{"", ""}}, "", "CMD", {}}},
        {"@k=a=b;=v;a=1;a=2 CMD", IrcLine{{{"k", "a=b"}, {"", "v"}, {"a", "1"}, {"a", "2"}}, "", "CMD", {}}},
        {":nick!user@host PRIVMSG #chan :a  b ", IrcLine{{}, "nick!user@host", "PRIVMSG", {"#chan", "a  b "}}},
        {"CMD a  b", IrcLine{{}, "", "CMD", {"a", "b"}}},
        {"CMD a :", IrcLine{{}, "", "CMD", {"a", ""}}},
        {"CMD a :b :c", IrcLine{{}, "", "CMD", {"a", "b :c"}}},
        {":only-prefix", IrcLine{{}, "only-prefix", "", {}}},
        {" PING x", IrcLine{{}, "", "", {"PING", "x"}}},  // a leading blank leaves the command empty
        {"CMD\t x", IrcLine{{}, "", "CMD\t", {"x"}}},
        // White space after the tags and the prefix is Unicode's, not only blanks.
        {"@a=1 \xC2\xA0\t:p \xE3\x80\x80 CMD \xC2\xA0x", IrcLine{{{"a", "1"}}, "p", "CMD", {"x"}}},
        {"hello, this is not IRC", IrcLine{{}, "", "hello,", {"this", "is", "not", "IRC"}}},
    };
    for (const Case& c : cases) {
        const std::optional<IrcLine> line = parse_irc_line(c.text);
        EXPECT_EQ(line, c.line) << testing::PrintToString(c.text) << "\n  got " << describe(line);
    }
}

TEST(IrcLine, UnescapesTagValues) {
    struct Case {
        std::string escaped;
        std::string value;
    };
    const Case cases[] = {
        // An unknown escape keeps its character; a backslash at the end goes.
        {R"(\:\s\\\n\q\)", "; \\\nq"},
        {R"(a\rb)", "a\rb"},
        {R"(\\s)", "\\s"},  // read left to right: the escaped backslash does not start another escape
        {R"(\\\)", "\\"},
        {R"(\)", ""},
        {"5\\sgift\\ssubs", "5 gift subs"},
        {"\xC3\xA9\\s\xF0\x9F\x98\x80", "\xC3\xA9 \xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        // The escaped value must hold no raw blank or semicolon, as these would end the tags or
        // the tag.
        const std::optional<IrcLine> line = parse_irc_line("@x=" + c.escaped + " CMD");
        ASSERT_TRUE(line) << c.escaped;
        ASSERT_EQ(line->tags.size(), 1u) << c.escaped;
        EXPECT_EQ(line->tags[0].value, c.value) << c.escaped;
    }
    // Keys stand as written.
    const std::optional<IrcLine> line = parse_irc_line(R"(@k\s=v CMD)");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->tags[0].key, R"(k\s)");
}

TEST(IrcLine, FindTagTakesTheFirstExactKey) {
    // Color appears twice, first without a value. An empty value and a missing tag are different
    // answers: "" against nullopt. Keys must match in full and in case.
    const std::optional<IrcLine> line = parse_irc_line("@color=;color=#FF0000;Id=1 PRIVMSG #c :x");
    ASSERT_TRUE(line);
    EXPECT_EQ(find_tag(*line, "color"), "");  // the first entry decides, also when it is empty
    EXPECT_EQ(find_tag(*line, "Id"), "1");
    EXPECT_EQ(find_tag(*line, "id"), std::nullopt);
    EXPECT_EQ(find_tag(*line, "col"), std::nullopt);
}

}  // namespace
}  // namespace vc::net::twitch
