/*
 * Feeds raw IRC lines through parse_irc_line and classify_irc and checks the outcome each one
 * gives. Tests of plain commands compare outcomes as text made by describe, while tests of chat
 * lines take the ChatMessage out with message_of and look at its fields. The tables fix how
 * sender, colour, badges, action markers, emote ranges and system texts are read, with much weight
 * on empty, repeated and malformed tags. No connection is involved and the cases share no state,
 * so their order does not matter.
 */
#include "net/twitch/irc_classify.h"
#include "support/chat_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vc::net::twitch {
namespace {

using test::describe;
using test::text;

IrcOutcome classify(const std::string& raw) {
    const std::optional<IrcLine> line = parse_irc_line(raw);
    EXPECT_TRUE(line) << raw;
    return line ? classify_irc(*line) : IrcOutcome{outcome::Ignore{}};
}

// The message a line gives, or nothing when it gives another outcome.
std::optional<ChatMessage> message_of(const std::string& raw) {
    // The outcome is a local, so its message can be moved out instead of copied.
    IrcOutcome result = classify(raw);
    if (auto* m = std::get_if<outcome::Message>(&result)) return std::move(m->message);
    return std::nullopt;
}

// Outcomes by name and payload, so a table can compare them and a failure shows both.
std::string describe(const IrcOutcome& result) {
    // The branches are independent and each returns, so a new alternative needs its own branch:
    // past the last one the lambda has no value to give. A message is described by its parts
    // alone, so two messages that differ in sender or colour look equal here.
    return std::visit(
        []<class Kind>(const Kind& o) -> std::string {
            using namespace outcome;
            if constexpr (std::is_same_v<Kind, RoomId>) return "RoomId(" + o.id + ")";
            if constexpr (std::is_same_v<Kind, UserCleared>) return "UserCleared(" + o.login + ")";
            if constexpr (std::is_same_v<Kind, ChatCleared>) return "ChatCleared";
            if constexpr (std::is_same_v<Kind, MessageDeleted>) return "MessageDeleted(" + o.id + ")";
            if constexpr (std::is_same_v<Kind, Ping>) return "Ping(" + o.text + ")";
            if constexpr (std::is_same_v<Kind, Reconnect>) return "Reconnect";
            if constexpr (std::is_same_v<Kind, Joined>) return "Joined";
            if constexpr (std::is_same_v<Kind, Ignore>) return "Ignore";
            if constexpr (std::is_same_v<Kind, Message>) return "Message(" + describe(o.message.parts) + ")";
        },
        result);
}

// Builds the address the classifier is expected to form from an emote id, so the tables can state
// the id and the replaced text alone. For id 25 the path holds /v2/25/default/.
MessagePart emote(const std::string& id, std::string name) {
    return test::emote("https://static-cdn.jtvnw.net/emoticons/v2/" + id + "/default/dark/2.0", std::move(name));
}

TEST(TwitchClassify, CommandsGiveTheirOutcomes) {
    struct Case {
        std::string line;
        IrcOutcome outcome;
    };
    // An absent value and an empty one are different inputs: CLEARCHAT without a second parameter
    // clears the chat, while an empty second parameter is ignored. Command names are matched with
    // their case, so privmsg and Ping give Ignore, as does the numeric 376.
    const Case cases[] = {
        {"PING :server", outcome::Ping{"server"}},
        {"PING", outcome::Ping{""}},
        {"PING a :b c", outcome::Ping{"b c"}},
        {"CLEARCHAT #chan :SomeUser", outcome::UserCleared{"someuser"}},
        {"CLEARCHAT #chan :\xC3\x84RGER", outcome::UserCleared{"\xC3\xA4rger"}},  // Unicode lower case
        {"CLEARCHAT #chan", outcome::ChatCleared{}},
        {"CLEARCHAT", outcome::ChatCleared{}},
        {"CLEARCHAT #chan :", outcome::Ignore{}},  // would clear every message without a login
        {"@room-id=12345 ROOMSTATE #chan", outcome::RoomId{"12345"}},
        {"@room-id= ROOMSTATE #chan", outcome::Ignore{}},
        {"@room-id=;room-id=5 ROOMSTATE #chan", outcome::Ignore{}},  // the first tag decides
        {"ROOMSTATE #chan", outcome::Ignore{}},
        {"@room-id=12?x=1 ROOMSTATE #chan", outcome::Ignore{}},  // would reach into the emote services' paths
        {"@room-id=..\\/x ROOMSTATE #chan", outcome::Ignore{}},
        {"@target-msg-id=abc-123 CLEARMSG #chan :gone", outcome::MessageDeleted{"abc-123"}},
        {"@target-msg-id= CLEARMSG #chan :gone", outcome::Ignore{}},  // would delete every message without an id
        {"CLEARMSG #chan :gone", outcome::Ignore{}},
        {":server RECONNECT", outcome::Reconnect{}},
        {":viewer!viewer@host JOIN #chan", outcome::Joined{}},
        {"privmsg #chan :hi", outcome::Ignore{}},
        {"Ping :server", outcome::Ignore{}},
        {":server 376 viewer :End of MOTD", outcome::Ignore{}},
        {"USERNOTICE #chan", outcome::Ignore{}},  // neither system text nor message
        {"@system-msg= USERNOTICE #chan", outcome::Ignore{}},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(classify(c.line)), describe(c.outcome)) << c.line;
}

TEST(TwitchMessage, PrivmsgIsAPlainTwitchMessage) {
    const auto m =
        message_of("@badges=;color=#00FF00;display-name=Viewer;emotes=;id=b34f-11;login=viewer PRIVMSG #c :hi");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, "b34f-11");
    EXPECT_EQ(m->login, "viewer");
    EXPECT_EQ(m->name, "Viewer");
    EXPECT_TRUE(m->badges.empty());
    EXPECT_EQ(m->parts, (std::vector<MessagePart>{text("hi")}));
    EXPECT_EQ(m->colour, (Rgba{0.0f, 1.0f, 0.0f, 1.0f}));
    // One expectation covers four fields; layout counts as unset when it converts to false.
    EXPECT_FALSE(m->action || m->notice || m->highlighted || m->layout);
    // Sequence number and time are not taken from the line, so they still hold zero after
    // classification.
    EXPECT_EQ(m->seq, 0u);
    EXPECT_EQ(m->time, 0.0);
    EXPECT_EQ(m->platform, kPlatformTwitch);

    // Without a text there are no parts, but the message stays.
    for (const char* empty : {"PRIVMSG", "PRIVMSG #c :", "@id=1 :viewer PRIVMSG #c :"}) {
        const auto e = message_of(empty);
        ASSERT_TRUE(e) << empty;
        EXPECT_TRUE(e->parts.empty()) << empty;
    }
}

TEST(TwitchMessage, SenderComesFromTagsOrPrefix) {
    struct Case {
        std::string tags_and_prefix;
        std::string login;
        std::string name;
    };
    // The login comes from its tag when that tag exists, even if empty, and otherwise from the
    // prefix up to the exclamation mark; it is then lower-cased. The name is the display name
    // unless that is empty, and otherwise the login as it was before lower-casing: login=LoudName
    // gives loudname and LoudName, and the prefix other is not consulted.
    const Case cases[] = {
        {":Nick!nick@host", "nick", "Nick"},  // name keeps the case of the prefix
        {"@display-name= :Nick!nick@host", "nick", "Nick"},
        {"@login=;display-name= :nick!nick@host", "", ""},  // an empty login tag still counts
        {"@display-name=N\xC3\xAFko :nick!nick@host", "nick", "N\xC3\xAFko"},
        {"@login=\xC3\x9CNI;display-name=\xC3\x9Cni :x!x@host", "\xC3\xBCni", "\xC3\x9Cni"},
        {"@login=LoudName :other!other@host", "loudname", "LoudName"},
        {":NoBang", "nobang", "NoBang"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // The blank is added only after tags or a prefix, so the last case begins directly with
        // the command.
        const std::string line = c.tags_and_prefix + (c.tags_and_prefix.empty() ? "" : " ") + "PRIVMSG #c :hi";
        const auto m = message_of(line);
        ASSERT_TRUE(m) << line;
        EXPECT_EQ(m->login, c.login) << line;
        EXPECT_EQ(m->name, c.name) << line;
    }
}

TEST(TwitchMessage, ColourAndBadgesComeFromTheirTags) {
    struct ColourCase {
        std::string tags;
        std::optional<Rgba> colour;
    };
    // Each pair of hex digits is one channel divided by 255: 0x33 is 51, which gives 0.2, and
    // alpha is 1. An empty or unreadable value leaves the colour unset, so that it can be told
    // from black.
    const ColourCase colours[] = {
        {"@color=#00FF00", Rgba{0.0f, 1.0f, 0.0f, 1.0f}},
        {"@color=#336699", Rgba{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f}},
        {"@color=", std::nullopt},
        {"@color=#GGGGGG", std::nullopt},
        {"@color=;color=#00FF00", std::nullopt},  // the first tag decides
        {"@x=1", std::nullopt},
    };
    for (const ColourCase& c : colours) {
        const auto m = message_of(c.tags + " PRIVMSG #c :hi");
        ASSERT_TRUE(m) << c.tags;
        EXPECT_EQ(m->colour, c.colour) << c.tags;
    }

    using enum BadgeKind;
    struct BadgeCase {
        std::string badges;
        std::vector<BadgeKind> kinds;
    };
    // The result has a fixed order, Broadcaster, Moderator, Vip, Subscriber, whatever the order in
    // the tag. The part after the slash does not matter, founder counts as Subscriber, and repeats
    // collapse: four entries in the first row give two kinds. Unknown names, other letter case and
    // empty entries are dropped.
    const BadgeCase badges[] = {
        {"moderator/1,subscriber/12,founder/0,moderator/1", {Moderator, Subscriber}},
        {"moderator/1,broadcaster/1", {Broadcaster, Moderator}},
        {"subscriber/3012,vip/1,moderator/1,broadcaster/1", {Broadcaster, Moderator, Vip, Subscriber}},
        {"founder", {Subscriber}},
        {"turbo/1,bits/100,premium/1,Moderator/1,,/", {}},
        {"", {}},
    };
    for (const BadgeCase& c : badges) {
        const auto m = message_of("@badges=" + c.badges + " PRIVMSG #c :hi");
        ASSERT_TRUE(m) << c.badges;
        EXPECT_EQ(m->badges, c.kinds) << c.badges;
    }
}

TEST(TwitchMessage, ActionLinesLoseTheirMarkers) {
    struct Case {
        std::string text;
        bool action;
        std::vector<MessagePart> parts;
    };
    // The opening marker is written in octal because a hex escape would also swallow the A and C
    // of ACTION. It needs the blank after the word and exact case, or the text stays as sent. The
    // closing marker may be missing or doubled, and the blank before it is kept.
    const Case cases[] = {
        {"\001ACTION waves\x01", true, {text("waves")}},
        {"\001ACTION waves", true, {text("waves")}},
        {"\001ACTION waves \x01\x01", true, {text("waves ")}},
        {"\001ACTION \x01", true, {}},
        {"\001ACTION", false, {text("\001ACTION")}},
        {"\001action waves\x01", false, {text("\001action waves\x01")}},
        {"ACTION waves", false, {text("ACTION waves")}},
    };
    for (const Case& c : cases) {
        const auto m = message_of("PRIVMSG #c :" + c.text);
        ASSERT_TRUE(m) << testing::PrintToString(c.text);
        EXPECT_EQ(m->action, c.action) << testing::PrintToString(c.text);
        EXPECT_EQ(m->parts, c.parts) << testing::PrintToString(c.text) << " got " << describe(m->parts);
    }
    // Emote positions count from the start of the action's own text.
    const auto m = message_of("@emotes=25:4-8 PRIVMSG #c :\001ACTION hug Kappa\x01");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->parts, (std::vector<MessagePart>{text("hug "), emote("25", "Kappa")})) << describe(m->parts);
}

// Positions are zero-based and both ends are included. In "Kappa hi Kappa" the ranges 0-4 and 9-13
// leave the four characters 5 to 8 as text. With an accented letter of two bytes before it, Kappa
// still starts at 6, because code points are counted and not bytes.
TEST(TwitchMessage, EmoteRangesCutTheTextByCodePoints) {
    struct Case {
        std::string text;
        // Nothing here means that the line has no emotes tag at all, as opposed to a tag with an
        // empty value.
        std::optional<std::string> emotes;
        std::vector<MessagePart> parts;
    };
    // The largest 64-bit value parses, but adding one to it for an exclusive end would wrap to 0,
    // so the bounds check must reject it without that step.
    const std::string max64 = "18446744073709551615";
    // One more than 64 bits can hold, so it has to fail as a number and not wrap round to a valid
    // position.
    const std::string above64 = "18446744073709551616";
    // Where a range overlaps one already taken, it is dropped whole: after 0-4 the range 2-6
    // starts too early, so "fgh" stays text. The word "short" has positions 0 to 4, so 0-5 is
    // already one too far. A bad range does not spoil its neighbours, as the junk row shows, and a
    // single leading plus sign is accepted. One literal is split before its b, which the hex
    // escape would otherwise take in.
    const Case cases[] = {
        {"Kappa hi Kappa", "25:0-4,9-13", {emote("25", "Kappa"), text(" hi "), emote("25", "Kappa")}},
        {"h\xC3\xA9llo Kappa", "25:6-10", {text("h\xC3\xA9llo "), emote("25", "Kappa")}},
        {"\xF0\x9F\x98\x80 Kappa", "25:2-6", {text("\xF0\x9F\x98\x80 "), emote("25", "Kappa")}},
        {"a\xE2\x9D\xA4"
         "b",
         "9:1-1",
         {text("a"), emote("9", "\xE2\x9D\xA4"), text("b")}},
        {"\xFF Kappa", "25:2-6", {text("\xFF "), emote("25", "Kappa")}},  // an invalid byte is one position
        // Sorted by start across emotes; of equal starts the first in the tag wins.
        {"Kappa hi Kappa", "88:9-13/25:0-4", {emote("25", "Kappa"), text(" hi "), emote("88", "Kappa")}},
        {"Kappa", "1:0-4/2:0-4", {emote("1", "Kappa")}},
        {"abcdefgh", "1:0-4,2-6", {emote("1", "abcde"), text("fgh")}},  // the overlapping range is skipped
        {"abcdefgh", "1:2-6,0-1", {emote("1", "ab"), emote("1", "cdefg"), text("h")}},
        {"emotesv2_ok", "emotesv2_1a2B-c:0-1", {emote("emotesv2_1a2B-c", "em"), text("otesv2_ok")}},
        {"abc", "1:+0-+1", {emote("1", "ab"), text("c")}},
        // Ranges that do not fit or do not parse leave their text as text.
        {"short", "1:3-1", {text("short")}},
        {"short", "1:0-99", {text("short")}},
        {"short", "1:0-5", {text("short")}},
        {"short", "1:0-" + max64, {text("short")}},
        {"short", "1:" + above64 + "-" + above64, {text("short")}},
        {"short", "1:-1-2,0-,-,0-1x,0--1,++0-1,0_1", {text("short")}},
        {"short", "1,0-1/1", {text("short")}},
        {"short", "1:0-1,junk,3-4", {emote("1", "sh"), text("o"), emote("1", "rt")}},
        {"short", "", {text("short")}},
        {"short", std::nullopt, {text("short")}},
        // The id becomes part of the image URL, so only the characters of real ids are taken.
        {"short", ":0-1", {text("short")}},
        {"short", "1?x=2:0-1", {text("short")}},
        {"short", "..:0-1/x#y:0-1/a\\sb:0-1/%2e:0-1", {text("short")}},
        {"short", "bad.id:0-1/7:0-1", {emote("7", "sh"), text("ort")}},
    };
    for (const Case& c : cases) {
        const std::string tags = c.emotes ? "@emotes=" + *c.emotes + " " : "";
        const auto m = message_of(tags + "PRIVMSG #c :" + c.text);
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->parts, c.parts) << testing::PrintToString(c.text) << " emotes=" << c.emotes.value_or("(none)")
                                     << "\n  got " << describe(m->parts);
    }
}

TEST(TwitchMessage, UsernoticeLeadsWithItsSystemText) {
    struct Case {
        std::string line;
        std::vector<MessagePart> parts;
    };
    // The dash is appended to the system text, in the same part, and only when a user text
    // follows. An empty system text counts as none. Emote positions refer to the user's text
    // alone: 0-4 still covers Kappa although "resub" and the dash are shown before it.
    const Case cases[] = {
        {"@system-msg=5\\sgift\\ssubs USERNOTICE #c", {text("5 gift subs")}},
        {"@system-msg=5\\sgift\\ssubs USERNOTICE #c :thanks", {text("5 gift subs \xE2\x80\x94 "), text("thanks")}},
        {"@system-msg= USERNOTICE #c :thanks", {text("thanks")}},
        {"USERNOTICE #c :thanks", {text("thanks")}},
        {"@system-msg=raid USERNOTICE :not-a-message", {text("raid")}},  // one parameter is only the channel
        {"@system-msg=resub;emotes=25:0-4 USERNOTICE #c :Kappa", {text("resub \xE2\x80\x94 "), emote("25", "Kappa")}},
    };
    for (const Case& c : cases) {
        const auto m = message_of(c.line);
        ASSERT_TRUE(m) << c.line;
        EXPECT_TRUE(m->notice) << c.line;
        EXPECT_EQ(m->platform, kPlatformTwitch) << c.line;
        EXPECT_EQ(m->parts, c.parts) << c.line << "\n  got " << describe(m->parts);
    }
}

}  // namespace
}  // namespace vc::net::twitch
