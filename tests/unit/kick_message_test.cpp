/*
 * Checks parse_kick_message, which turns the JSON of one chat message into a ChatMessage: text cut
 * into text and emote parts, sender, badges and colour. Only missing or non-string content, or
 * data that is not an object, yields no message; faulty details elsewhere fall back to defaults.
 * The helpers build the JSON from a content text and flatten the parts to short strings, so that
 * the tables can list both as plain text.
 */
#include "net/kick/kick_message.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace vc::net::kick {
namespace {

// Base of the emote addresses; the id goes between /emotes/ and /fullsize.
constexpr std::string_view kFiles = "https://files.example";

// Parts as short texts: "t:<text>" and "e:<name>@<url>".
std::vector<std::string> part_texts(const ChatMessage& message) {
    std::vector<std::string> out;
    for (const MessagePart& part : message.parts) {
        if (const auto* text = std::get_if<TextPart>(&part)) {
            out.push_back("t:" + text->text);
        } else {
            // std::get throws if a part is neither text nor emote, so a new kind of part needs its
            // own branch here.
            const auto& emote = std::get<EmotePart>(part);
            // Checked in the helper, so it covers the emotes of all the token cases.
            EXPECT_FALSE(emote.zero_width);
            out.push_back("e:" + emote.name + "@" + emote.url);
        }
    }
    return out;
}

std::optional<ChatMessage> parse(std::string_view json) {
    // nlohmann's parse throws on malformed text, so the inputs here must be valid JSON even where
    // the message is meant to be refused.
    return parse_kick_message(nlohmann::json::parse(json), kFiles);
}

std::string with_content(std::string_view content) {
    // dump adds the quotes and escapes whatever the content holds, so the cases can be written as
    // plain chat text.
    return R"({"content":)" + nlohmann::json(content).dump() + "}";
}

struct EmoteCase {
    const char* content;
    std::vector<std::string> parts;
};

class KickMessageEmotes : public ::testing::TestWithParam<EmoteCase> {};

TEST_P(KickMessageEmotes, CutsValidTokensAndStopsAtTheFirstBadOne) {
    const auto message = parse(with_content(GetParam().content));
    ASSERT_TRUE(message);
    EXPECT_EQ(part_texts(*message), GetParam().parts);
}

// An id consists of digits only, and the name runs to the closing bracket, colons included:
// "[emote:1:a:b]" is named "a:b". Without a second colon the id serves as name, but "[emote:4:]"
// has an empty one. A bad token ends the scan, so in "x [emote:abc:Y] [emote:5:Z]" the good second
// token stays text as well.
INSTANTIATE_TEST_SUITE_P(
    Tokens, KickMessageEmotes,
    ::testing::Values(
        EmoteCase{"hi [emote:372:KEKW] there",
                  {"t:hi ", "e:KEKW@https://files.example/emotes/372/fullsize", "t: there"}},
        EmoteCase{"[emote:1:a][emote:2:b]",
                  {"e:a@https://files.example/emotes/1/fullsize", "e:b@https://files.example/emotes/2/fullsize"}},
        EmoteCase{"x [emote:abc:Y] [emote:5:Z]", {"t:x [emote:abc:Y] [emote:5:Z]"}},
        EmoteCase{"[emote:12]", {"e:12@https://files.example/emotes/12/fullsize"}},
        EmoteCase{"look [emote:5:Pog", {"t:look [emote:5:Pog"}},
        // A good token, then a bad one: the scan keeps what it cut and leaves the rest as it stands.
        EmoteCase{"[emote:7:ok] then [emote:7x:no] [emote:8:late]",
                  {"e:ok@https://files.example/emotes/7/fullsize", "t: then [emote:7x:no] [emote:8:late]"}},
        EmoteCase{"[emote::noid]", {"t:[emote::noid]"}},
        EmoteCase{"[emote:-1:neg]", {"t:[emote:-1:neg]"}},
        EmoteCase{"[emote:1:a:b]", {"e:a:b@https://files.example/emotes/1/fullsize"}},
        EmoteCase{"[emote:[emote:3:x]", {"t:[emote:[emote:3:x]"}},
        EmoteCase{"[emote:4:] end", {"e:@https://files.example/emotes/4/fullsize", "t: end"}},
        EmoteCase{"Grüße [emote:9:Köln]", {"t:Grüße ", "e:Köln@https://files.example/emotes/9/fullsize"}},
        EmoteCase{"", {}}));

struct SenderCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* label;
    const char* json;
    const char* name;
    const char* login;
    const char* id;
};

class KickMessageSender : public ::testing::TestWithParam<SenderCase> {};

TEST_P(KickMessageSender, NameLoginAndId) {
    const auto message = parse(GetParam().json);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->name, GetParam().name);
    EXPECT_EQ(message->login, GetParam().login);
    EXPECT_EQ(message->id, GetParam().id);
    EXPECT_EQ(message->platform, kPlatformKick);
    // A plain chat message sets none of the special flags and brings no layout.
    EXPECT_FALSE(message->action || message->notice || message->highlighted || message->layout);
}

// The login is the slug in lower case, beyond ASCII too (ÄBC to äbc), or else the name in lower
// case. "?" stands in only when there is no sender object; an empty username is kept as given. An
// id that is not a string becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Senders, KickMessageSender,
    ::testing::Values(
        SenderCase{"SlugIsTheLogin", R"({"id":"m-1","content":"x","sender":{"username":"Big_Ben","slug":"big-ben"}})",
                   "Big_Ben", "big-ben", "m-1"},
        SenderCase{"SlugLowerCased", R"({"content":"x","sender":{"username":"A","slug":"ÄBC"}})", "A", "äbc", ""},
        SenderCase{"NoSlugUsesTheName", R"({"content":"x","sender":{"username":"ÉmilE"}})", "ÉmilE", "émile", ""},
        SenderCase{"SlugNotAString", R"({"content":"x","sender":{"username":"Zed","slug":5}})", "Zed", "zed", ""},
        SenderCase{"EmptyUsernameIsKept", R"({"content":"x","sender":{"username":""}})", "", "", ""},
        SenderCase{"SenderNotAnObject", R"({"content":"x","sender":"bob","id":7})", "?", "?", ""},
        SenderCase{"NoSender", R"({"content":"x"})", "?", "?", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(KickMessage, NoMessageWithoutStringContentOrObjectData) {
    for (const char* json : {R"({"content":5})", R"({"id":"1"})", R"({"content":null})", R"("content")", "[]"}) {
        EXPECT_FALSE(parse(json)) << json;
    }
}

TEST(KickMessage, BadgesAreMappedOnceEachAndSorted) {
    // Nine entries leave three badges: unknown types, a number as type, a bare string and an
    // object without type are passed over, and kinds named more than once appear once. Broadcaster
    // comes last in the input but first in the result.
    const auto message = parse(R"({"content":"x","sender":{"username":"a","identity":{"badges":[
        {"type":"sub_gifter"},{"type":"moderator"},{"type":"subscriber"},{"type":"founder"},
        {"type":"og"},{"type":7},"vip",{"text":"vip"},{"type":"broadcaster"}]}}})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->badges,
              (std::vector<BadgeKind>{BadgeKind::Broadcaster, BadgeKind::Moderator, BadgeKind::Subscriber}));

    const auto vip = parse(R"({"content":"x","sender":{"identity":{"badges":[{"type":"vip"}]}}})");
    ASSERT_TRUE(vip);
    EXPECT_EQ(vip->badges, (std::vector<BadgeKind>{BadgeKind::Vip}));
    // A single object in place of the list gives no badges, yet the message itself stands.
    const auto none = parse(R"({"content":"x","sender":{"identity":{"badges":{"type":"vip"}}}})");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->badges.empty());
}

TEST(KickMessage, ColourFromTheIdentity) {
    const auto green = parse(R"({"content":"x","sender":{"identity":{"color":"#00FF00"}}})");
    // Tests both optionals, the message and its colour, before the colour is read.
    ASSERT_TRUE(green && green->colour);
    EXPECT_EQ(*green->colour, (Rgba{0.0f, 1.0f, 0.0f, 1.0f}));
    // A colour name, a number and a missing identity each leave the colour unset without costing
    // the message.
    for (const char* json : {R"({"content":"x","sender":{"identity":{"color":"green"}}})",
                             R"({"content":"x","sender":{"identity":{"color":65280}}})",
                             R"({"content":"x","sender":{"username":"a"}})"}) {
        const auto message = parse(json);
        ASSERT_TRUE(message) << json;
        EXPECT_FALSE(message->colour) << json;
    }
}

}  // namespace
}  // namespace vc::net::kick
