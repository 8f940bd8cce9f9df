/*
 * Pins down, mostly through tables of cases, how chat messages are hidden or highlighted according
 * to the settings. Hiding yields at most one reason per message, looked for among blocked users,
 * bots and commands in that order. Highlighting takes two steps: the settings are reduced to a
 * list of lower-case terms, and the plain text of a message is then searched for those terms as
 * whole words. The last test sends random bytes through emote lookup and both of these paths,
 * since none of them may rely on valid UTF-8.
 */
#include "chat/emote_lookup.h"
#include "chat/message_list.h"
#include "support/chat_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vc::chat {
namespace {

using net::ChatMessage;
using test::chat_line;
using test::chat_message;
using test::emote;
using test::system_line;
using test::text;

TEST(UserList, MatchesTrimmedEntriesWithoutAtSignsAgainstLoginOrName) {
    struct Case {
        std::vector<std::string> entries;
        const char* login_lc;
        const char* name_lc;
        bool expected;
    };
    const Case cases[] = {
        {{" @SomeUser "}, "someuser", "other", true},
        {{" @SomeUser "}, "other", "someuser", true},
        {{"@@\u00A0"}, "", "", false},  // not trimmed again after the '@'s go
        {{"@"}, "", "", false},
        {{"  "}, "", "", false},
        {{"\u3000\u00C9LODIE\t"}, "x", "\u00E9lodie", true},
        {{"some user"}, "someuser", "some", false},
        {{"a", "b", "@C"}, "c", "", true},
        {{}, "someuser", "someuser", false},
        {{"SomeUser2"}, "someuser", "someuser", false},
    };
    for (const Case& c : cases) {
        // The label falls back to an empty text because one case has no entries, and indexing an
        // empty vector is undefined.
        EXPECT_EQ(user_list_contains(c.entries, c.login_lc, c.name_lc), c.expected)
            << (c.entries.empty() ? "" : c.entries[0]) << " / " << c.login_lc << " / " << c.name_lc;
    }
}

// The first reason found wins: the "blocked wins over bot" message fits all three lists, yet
// reports User. Bots and commands count only while their switch is on. A command is a message
// whose first character after white space is '!', judged over the joined parts, so "  " followed
// by "!drop" is one and so is a leading emote named "!x", while "hi !drop" is not.
TEST(FilterReason, BlockedUsersThenBotsThenCommands) {
    struct Case {
        const char* name;
        ChatMessage message;
        bool hide_bots;
        bool hide_commands;
        std::optional<FilterReason> expected;
    };
    const Case cases[] = {
        {"blocked by login", chat_message({text("hi")}, "someuser", "Someone"), true, true, FilterReason::User},
        {"blocked by display name", chat_message({text("hi")}, "xyz", "SomeUser"), true, true, FilterReason::User},
        {"blocked wins over bot", chat_message({text("!hi")}, "nightbot", "SomeUser"), true, true, FilterReason::User},
        {"bot", chat_message({text("hi")}, "nightbot", "Nightbot"), true, true, FilterReason::Bot},
        {"bot by display name", chat_message({text("hi")}, "x", "NightBot"), true, true, FilterReason::Bot},
        {"bot shown", chat_message({text("hi")}, "nightbot", "Nightbot"), false, true, std::nullopt},
        {"command", chat_line("!discord"), true, true, FilterReason::Command},
        {"command after white space", chat_line(" \u3000 !discord"), true, true, FilterReason::Command},
        {"command across parts", chat_message({text("  "), text("!drop")}), true, true, FilterReason::Command},
        {"command shown", chat_line("  !discord"), true, false, std::nullopt},
        {"not at the start", chat_line("hi !drop"), true, true, std::nullopt},
        {"emote name first", chat_message({emote("u", "!x"), text(" hi")}), true, true, FilterReason::Command},
        {"system line", system_line("!whatever"), true, true, std::nullopt},
        {"plain", chat_line("hello"), true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        settings::Settings settings;
        // The blanks and the '@' check that entries get the same clean-up here as in the user
        // list. The bots list keeps its default, so the "bot" cases also depend on that default
        // covering Nightbot.
        settings.blocked_users = {"  @SomeUser "};
        settings.hide_bots = c.hide_bots;
        settings.hide_commands = c.hide_commands;
        EXPECT_EQ(filter_reason(c.message, settings), c.expected) << c.name;
    }
}

// The line carries a login found on both lists and text that starts with '!', so only its being a
// system line can explain the empty result.
TEST(FilterReason, SystemLinesPassEveryList) {
    settings::Settings settings;
    settings.blocked_users = {"x"};
    settings.bots = {"x"};
    ChatMessage line = system_line("!x");
    line.login = "x";
    EXPECT_EQ(filter_reason(line, settings), std::nullopt);
}

// Terms come out in a fixed order: Twitch, Kick and YouTube names, then the words, each kept at
// its first appearance. In the "order kept" case the channels give "b" and "a"; " Word " adds
// "word", "a" and the second "word" are repeats, "" is dropped, and "c" ends the list. YouTube
// gives a term only for a plain handle, because an id, a path or a URL is not a name people would
// type.
TEST(HighlightTerms, ChannelNamesThenWordsNormalisedAndUnique) {
    struct Case {
        const char* name;
        bool mentions;
        const char* twitch;
        const char* kick;
        const char* youtube;
        std::vector<std::string> words;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"twitch with at signs", true, "@@Streamer", "", "", {}, {"streamer"}},
        {"at sign behind a blank stays", true, " @Streamer", "", "", {}, {"@streamer"}},
        {"same name twice gives one term", true, "streamer", "STREAMER", "@Streamer", {}, {"streamer"}},
        {"kick", true, "", "@KickName", "", {}, {"kickname"}},
        {"youtube handle", true, "", "", "  @Handle ", {}, {"handle"}},
        {"youtube handle path", true, "", "", "@Handle/live", {}, {}},
        {"youtube channel id", true, "", "", "UC1234567890", {}, {}},
        {"youtube url", true, "", "", "https://youtube.com/@Handle", {}, {}},
        {"mentions off", false, "streamer", "kick", "@yt", {"word"}, {"word"}},
        {"order kept, blanks and duplicates dropped",
         true,
         "b",
         "a",
         "",
         {" Word ", "a", "", "word", "c"},
         {"b", "a", "word", "c"}},
        {"words cut to 40 characters", false, "", "", "", {std::string(45, 'x')}, {std::string(40, 'x')}},
    };
    for (const Case& c : cases) {
        settings::Settings settings;
        settings.highlight_mentions = c.mentions;
        settings.twitch_channel = c.twitch;
        settings.kick_channel = c.kick;
        settings.youtube_channel = c.youtube;
        settings.highlight_words = c.words;
        EXPECT_EQ(highlight_terms(settings), c.expected) << c.name;
    }
}

// A match counts only if neither neighbour is a letter or digit of any script, and a blocked
// occurrence must not end the search. The search also has to resume inside the previous
// occurrence: in "xa!a!a" the needle "a!a" is found at byte 1, spoiled by the 'x', and again at
// byte 3, where '!' stands before it and the text ends. Skipping a whole needle length would miss
// the second one. An empty needle matches nothing.
TEST(ContainsWord, NeedsNoLetterOrDigitOnEitherSide) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool expected;
    };
    // Some literals are split in two because a hex escape swallows every hex digit after it:
    // "\xC3" joined directly to "ana" would take the 'a' into the escape.
    const Case cases[] = {
        {"ana", "ana", true},
        {"ana!", "ana", true},
        {"(ana)", "ana", true},
        {"hi ana, bye", "ana", true},
        {"banana", "ana", false},
        {"ana2", "ana", false},
        {"ana_", "ana", true},  // underscore is punctuation
        {"ana\u00EFs", "ana", false},
        {"\u00E9ana", "ana", false},
        {"\u0663ana", "ana", false},     // Arabic-Indic digit
        {"\u65E5ana", "ana", false},     // ideograph
        {"ana\U0001F600", "ana", true},  // emoji
        {"ana\u00A0x", "ana", true},
        {"abab ab", "ab", true},  // only the third occurrence is clear
        {"aaa", "aa", false},     // overlapping occurrences, none clear
        {"xa!a!a", "a!a", true},  // the clear occurrence overlaps the first one
        {"x aa", "aa", true},
        {"", "ana", false},
        {"ana", "", false},
        {"@streamer hi", "streamer", true},
        {"\u00EFs \u00EF", "\u00EF", true},  // a multi-byte needle
        {"\xC3"
         "ana",
         "ana", true},  // invalid bytes count as no word character
        {"ana\xE2\x82", "ana", true},
        {"ana\xFF"
         "b",
         "ana", true},
        {"\xE4\xB8\x80", "\xB8\x80", true},  // a needle that starts inside a character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contains_word(c.haystack, c.needle), c.expected) << c.haystack << " / " << c.needle;
    }
}

// The search runs over the joined parts, so "b" followed by the emote "Ana" reads "bana" and does
// not match, while "hey " before the same emote does.
TEST(IsHighlighted, LowerCasesThePlainTextButNotTheTerms) {
    struct Case {
        ChatMessage message;
        bool expected;
    };
    const Case cases[] = {
        {chat_line("Ana!"), true},
        {chat_line("(ana)"), true},
        {chat_line("ANA"), true},
        {chat_line("banana"), false},
        {chat_line("ana2"), false},
        {chat_line("Ana\u00EFs"), false},
        {chat_message({text("hey "), emote("u", "Ana"), text("!")}), true},
        {chat_message({text("b"), emote("u", "Ana")}), false},  // nothing between the parts
        {system_line("ana"), false},
    };
    // The matching term stands second, so a miss on the first one must not end the search.
    const std::vector<std::string> terms = {"zzz", "ana"};
    for (const Case& c : cases) {
        EXPECT_EQ(is_highlighted(c.message, terms), c.expected) << test::describe(c.message.parts);
    }
    EXPECT_FALSE(is_highlighted(chat_line("ana"), {}));
    // Terms are compared as given; they come lower-cased from highlight_terms.
    EXPECT_FALSE(is_highlighted(chat_line("ana"), std::vector<std::string>{"Ana"}));
}

// Nothing is put between parts and no case is changed; is_highlighted does its own lower-casing.
TEST(MessagePlainText, JoinsTextAndEmoteNamesAsTheyAre) {
    EXPECT_EQ(message_plain_text(chat_message({text("hi "), emote("u", "Kappa"), text("!")})), "hi Kappa!");
    EXPECT_EQ(message_plain_text(chat_message({emote("u", "A"), emote("v", "B", true)})), "AB");
    EXPECT_EQ(message_plain_text(chat_message({})), "");
}

// Chat text can be any bytes: nothing here may read past the end or stop on a broken sequence.
TEST(ChatText, ArbitraryBytesPassLookupFiltersAndHighlights) {
    EmoteIndex index;
    // Both names consist of bytes that the random strings are drawn from, so lookups can hit as
    // well as miss.
    index.replace(net::EmoteScope::Global, net::EmoteProvider::SevenTv, {{"\xC3", "u/1", false}, {"a", "u/2", false}});
    settings::Settings settings;
    settings.blocked_users = {"\xFF", " @\xC3\xA9\xE2"};
    settings.highlight_words = {"\xC3", "a", "\xE2\x82"};
    // The fixed seed gives the same strings on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    const unsigned char bytes[] = {' ', 'a', '!', '@', 0x80, 0xA9, 0xBF, 0xC3, 0xE2, 0x82, 0xED, 0xF0, 0xF4, 0xFF};
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        // Lengths run from 0 to 11, so empty messages are covered too.
        for (std::size_t n = rng() % 12; n > 0; --n) s += static_cast<char>(bytes[rng() % std::size(bytes)]);
        ChatMessage message = chat_message({text(s)}, s, s);
        message.parts = resolve_emotes(std::move(message.parts), index, net::kPlatformTwitch, {});
        // Lookup may cut the text into text and emote parts, but joining them must give back every
        // byte, blanks and broken sequences included.
        ASSERT_EQ(message_plain_text(message), s) << test::describe(message.parts);
        (void)filter_reason(message, settings);
        (void)is_highlighted(message, highlight_terms(settings));
        // The results are dropped on purpose: for random input there is no expected answer, only
        // the demand that the calls return.
        for (const std::string& needle : settings.highlight_words) (void)contains_word(s, needle);
    }
}

}  // namespace
}  // namespace vc::chat
