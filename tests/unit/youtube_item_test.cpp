/*
 * Checks how one item of a YouTube chat becomes a ChatMessage, or nothing. parse() turns JSON text
 * into an item and runs the parser on it; the tables then vary one part at a time: renderer,
 * emoji, badges, author. describe() and text_item() keep those tables short, the first by
 * flattening a result to a string, the second by supplying the wrapping around the runs. Mistyped
 * fields are expected to read as missing, without an exception.
 */
#include "net/youtube/youtube_item.h"

#include "support/chat_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vc::net::youtube {
namespace {

using nlohmann::json;
using test::emote;
using test::text;

// The two differ only in size, so a test can tell which thumbnail was taken.
constexpr const char* kWave = "https://yt3.ggpht.com/wave=w48-h48";
constexpr const char* kWaveLarge = "https://yt3.ggpht.com/wave=w96-h96";

// The kind and content of what an item gives, or "nothing", so a table can compare them and a failure shows both.
std::string describe(const std::optional<ChatMessage>& message) {
    if (!message) return "nothing";
    // The shared helper puts a space after each part; that is why the expected strings end in one.
    return (message->notice ? "notice " : "chat ") + test::describe(message->parts);
}

// json::parse throws on malformed text, so a typing slip in a table fails the test and cannot pass
// for "nothing".
std::optional<ChatMessage> parse(const std::string& item) { return parse_youtube_item(json::parse(item)); }

// A text message from an ordinary viewer whose message holds `runs` (a JSON array).
std::string text_item(const std::string& runs) {
    // `runs` is pasted in as it is, so it must be valid JSON; the three braces at the end close
    // message, renderer and item.
    return R"({"liveChatTextMessageRenderer": {"id": "m1", "authorName": {"simpleText": "Viewer"},
               "message": {"runs": )" +
           runs + "}}}";
}

TEST(YoutubeItem, ATextMessageIsACompleteRecord) {
    const auto message = parse(R"({"liveChatTextMessageRenderer": {
        "id": "ChwKGkNJS", "timestampUsec": "1733900000000000",
        "authorName": {"simpleText": "@Some_User"},
        "authorExternalChannelId": "UCabcdefghijklmnopqrstuv",
        "message": {"runs": [{"text": "hello "}, {"text": "world"}]},
        "authorBadges": [{"liveChatAuthorBadgeRenderer": {"icon": {"iconType": "MODERATOR"}}}]}})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->id, "ChwKGkNJS");
    EXPECT_EQ(message->name, "Some_User");
    // The login is the shown name, already without its @, in lower case.
    EXPECT_EQ(message->login, "some_user");
    EXPECT_EQ(message->badges, std::vector<BadgeKind>{BadgeKind::Moderator});
    EXPECT_EQ(message->parts, (std::vector<MessagePart>{text("hello "), text("world")}));
    EXPECT_EQ(message->platform, kPlatformYouTube);
    // None of these is set by a plain text message, and the sequence number stays zero.
    EXPECT_FALSE(message->notice);
    EXPECT_FALSE(message->action);
    EXPECT_FALSE(message->highlighted);
    EXPECT_FALSE(message->colour);
    EXPECT_FALSE(message->layout);
    EXPECT_EQ(message->seq, 0u);
}

TEST(YoutubeItem, RenderersGiveTheirKindAndPrefix) {
    struct Case {
        const char* what;
        std::string item;
        std::string expected;
    };
    // The text renderer wins over the paid one when both are objects. A paid amount or a
    // membership header becomes a part of its own, with a space added, ahead of the message's
    // parts: "CA$" and "2" give "CA$2 ". An amount of white space alone, here a space and U+3000,
    // counts as none. A result with no parts is nothing, but an empty text run is a part, so that
    // message is kept. Runs of the wrong type are skipped one by one, and within one run text wins
    // over an emoji.
    const Case cases[] = {
        {"text message", text_item(R"([{"text": "hi"}])"), "chat Text\"hi\" "},
        {"text wins over paid",
         R"({"liveChatPaidMessageRenderer": {"purchaseAmountText": {"simpleText": "$1.00"}},
             "liveChatTextMessageRenderer": {"message": {"runs": [{"text": "plain"}]}}})",
         "chat Text\"plain\" "},
        {"a renderer that is no object is passed over",
         R"({"liveChatTextMessageRenderer": "x",
             "liveChatPaidMessageRenderer": {"purchaseAmountText": {"simpleText": "$1.00"}}})",
         "notice Text\"$1.00 \" "},
        {"paid with text",
         R"({"liveChatPaidMessageRenderer": {"purchaseAmountText": {"simpleText": "€5.00"},
             "message": {"runs": [{"text": "thanks"}]}}})",
         "notice Text\"€5.00 \" Text\"thanks\" "},
        {"paid amount from runs, no text",
         R"({"liveChatPaidMessageRenderer": {"purchaseAmountText": {"runs": [{"text": "CA$"}, {"text": "2"}]}}})",
         "notice Text\"CA$2 \" "},
        {"paid without amount keeps its text",
         R"({"liveChatPaidMessageRenderer": {"message": {"runs": [{"text": "no amount"}]}}})",
         "notice Text\"no amount\" "},
        {"paid with a blank amount and no text",
         R"({"liveChatPaidMessageRenderer": {"purchaseAmountText": {"simpleText": " \u3000"}}})", "nothing"},
        {"paid without amount or text", R"({"liveChatPaidMessageRenderer": {}})", "nothing"},
        {"membership",
         R"({"liveChatMembershipItemRenderer": {"headerSubtext": {"runs": [{"text": "Welcome to "},
             {"text": "Club"}, {"text": "!"}]}}})",
         "notice Text\"Welcome to Club! \" "},
        {"membership milestone with text",
         R"({"liveChatMembershipItemRenderer": {"headerSubtext": {"simpleText": "Member for 6 months"},
             "message": {"runs": [{"text": "still here"}]}}})",
         "notice Text\"Member for 6 months \" Text\"still here\" "},
        {"unknown renderer",
         R"({"liveChatViewerEngagementMessageRenderer": {"message": {"runs": [{"text": "Welcome"}]}}})", "nothing"},
        {"null", "null", "nothing"},
        {"string", R"("liveChatTextMessageRenderer")", "nothing"},
        {"array", R"([{"liveChatTextMessageRenderer": {"message": {"runs": [{"text": "x"}]}}}])", "nothing"},
        {"text message without message", R"({"liveChatTextMessageRenderer": {"id": "x"}})", "nothing"},
        {"runs that are not an array", R"({"liveChatTextMessageRenderer": {"message": {"runs": {"text": "x"}}}})",
         "nothing"},
        {"runs that are no objects", text_item(R"([1, "x", null, [{"text": "y"}]])"), "nothing"},
        {"runs with neither text nor emoji object",
         text_item(R"([{"text": 5}, {"emoji": "x"}, {"emoji": null}, {"other": {}}, {"text": "kept"}])"),
         "chat Text\"kept\" "},
        {"an empty text run still counts", text_item(R"([{"text": ""}])"), "chat Text\"\" "},
        {"text wins over emoji in one run",
         text_item(R"([{"text": "t", "emoji": {"emojiId": "e", "image": {"thumbnails": [{"url": "https://x/e"}]}}}])"),
         "chat Text\"t\" "},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(parse(c.item)), c.expected) << c.what;
}

TEST(YoutubeItem, EmojiRunsBecomeEmotesWhenTheyHaveAnHttpsPicture) {
    struct Case {
        const char* what;
        std::string emoji;
        MessagePart expected;
    };
    // The order matters here: the last thumbnail is the one taken, so kWaveLarge is what the table
    // expects.
    const std::string thumbnails =
        std::string(R"("image": {"thumbnails": [{"url": ")") + kWave + R"("}, {"url": ")" + kWaveLarge + R"("}]})";
    // A picture is used when the last thumbnail has an https address; when that one has no url,
    // there is no step back to an earlier one. Otherwise the name becomes plain text. The name is
    // the first shortcut if that is a string, else the id, else empty, so an emoji with neither
    // name nor picture still gives an empty text part.
    const Case cases[] = {
        {"last thumbnail, first shortcut",
         R"({"emojiId": "UCkszU/wave", "shortcuts": [":wave:", ":hi:"], )" + thumbnails + "}",
         emote(kWaveLarge, ":wave:")},
        {"no thumbnails", R"({"emojiId": "UCkszU/wave", "shortcuts": [":wave:"]})", text(":wave:")},
        {"empty thumbnails", R"({"shortcuts": [":wave:"], "image": {"thumbnails": []}})", text(":wave:")},
        {"last thumbnail without url",
         R"({"shortcuts": [":wave:"], "image": {"thumbnails": [{"url": "https://x/a"}, {"width": 24}]}})",
         text(":wave:")},
        {"plain http picture", R"({"shortcuts": [":wave:"], "image": {"thumbnails": [{"url": "http://x/a"}]}})",
         text(":wave:")},
        {"relative picture", R"({"shortcuts": [":wave:"], "image": {"thumbnails": [{"url": "//x/a"}]}})",
         text(":wave:")},
        {"name from the id without shortcuts", R"({"emojiId": "😀", )" + thumbnails + "}", emote(kWaveLarge, "😀")},
        {"name from the id when the shortcut is no string", R"({"emojiId": "😀", "shortcuts": [7], )" + thumbnails + "}",
         emote(kWaveLarge, "😀")},
        {"no name at all", "{" + thumbnails + "}", emote(kWaveLarge, "")},
        {"neither name nor picture", "{}", text("")},
    };
    for (const Case& c : cases) {
        // The leading "a" shows that the emoji's part keeps its place after the text before it.
        const auto message = parse(text_item(R"([{"text": "a"}, {"emoji": )" + c.emoji + "}]"));
        ASSERT_TRUE(message) << c.what;
        EXPECT_EQ(message->parts, (std::vector<MessagePart>{text("a"), c.expected})) << c.what;
    }
}

TEST(YoutubeItem, BadgesAreUniqueAndAscending) {
    struct Case {
        const char* what;
        const char* badges;
        std::vector<BadgeKind> expected;
    };
    const std::string moderator = R"({"liveChatAuthorBadgeRenderer": {"icon": {"iconType": "MODERATOR"}}})";
    // Badges come out in ascending order and once each: moderator, owner, moderator gives
    // broadcaster, moderator. An icon type that is a string decides alone, so VERIFIED gives no
    // badge although a picture is there. Without one, a customThumbnail that is an object, even an
    // empty one, means subscriber; the string "x" does not. A badge has to sit inside its renderer
    // object, and a list that is no array gives none.
    const Case cases[] = {
        {"moderator, owner, moderator",
         R"([{"liveChatAuthorBadgeRenderer": {"icon": {"iconType": "MODERATOR"}}},
             {"liveChatAuthorBadgeRenderer": {"icon": {"iconType": "OWNER"}}},
             {"liveChatAuthorBadgeRenderer": {"icon": {"iconType": "MODERATOR"}}}])",
         {BadgeKind::Broadcaster, BadgeKind::Moderator}},
        {"a named icon decides even with a picture",
         R"([{"liveChatAuthorBadgeRenderer": {"icon": {"iconType": "VERIFIED"},
             "customThumbnail": {"thumbnails": [{"url": "https://x/m"}]}}}])",
         {}},
        {"member pictures count once",
         R"([{"liveChatAuthorBadgeRenderer": {"customThumbnail": {"thumbnails": []}}},
             {"liveChatAuthorBadgeRenderer": {"customThumbnail": {}}},
             {"liveChatAuthorBadgeRenderer": {"icon": {"iconType": "OWNER"}}}])",
         {BadgeKind::Broadcaster, BadgeKind::Subscriber}},
        {"an icon type that is no string falls back on the picture",
         R"([{"liveChatAuthorBadgeRenderer": {"icon": {"iconType": 1}, "customThumbnail": {}}}])",
         {BadgeKind::Subscriber}},
        {"malformed badges",
         R"([null, "OWNER", {"icon": {"iconType": "OWNER"}}, {"liveChatAuthorBadgeRenderer": {"customThumbnail": "x"}},
             {"liveChatAuthorBadgeRenderer": {"icon": "OWNER"}}])",
         {}},
        {"badges that are no array", R"({"liveChatAuthorBadgeRenderer": {"icon": {"iconType": "OWNER"}}})", {}},
    };
    for (const Case& c : cases) {
        // The single text run keeps the item from being dropped, so there is a message whose
        // badges can be compared.
        const auto message = parse(R"({"liveChatTextMessageRenderer": {"message": {"runs": [{"text": "x"}]},
                                       "authorBadges": )" + std::string(c.badges) + "}}");
        ASSERT_TRUE(message) << c.what;
        EXPECT_EQ(message->badges, c.expected) << c.what;
    }
}

TEST(YoutubeItem, AuthorAndIdReadAsAbsentWhenMistyped) {
    struct Case {
        const char* fields;
        const char* id;
        const char* name;
        const char* login;
    };
    // Every leading @ goes, so @@@ leaves an empty name, but the one inside a@b stays.
    // Lower-casing reaches beyond ASCII: ÄRGER Σ gives ärger σ. A name given as runs is joined
    // from their texts, so "@Ann", an emoji and "_B" make Ann_B. The number 12 as id and a bare
    // string as authorName read as empty, and the message is still made.
    const Case cases[] = {
        {R"("id": "abc", "authorName": {"simpleText": "@@ÄRGER Σ"})", "abc", "ÄRGER Σ", "ärger σ"},
        {R"("authorName": {"runs": [{"text": "@Ann"}, {"emoji": {}}, {"text": "_B"}]})", "", "Ann_B", "ann_b"},
        {R"("id": 12, "authorName": "Ann")", "", "", ""},
        {R"("authorName": {"simpleText": "@@@"})", "", "", ""},
        {R"("authorName": {"simpleText": "a@b"})", "", "a@b", "a@b"},
    };
    for (const Case& c : cases) {
        const auto message = parse(R"({"liveChatTextMessageRenderer": {"message": {"runs": [{"text": "x"}]}, )" +
                                   std::string(c.fields) + "}}");
        ASSERT_TRUE(message) << c.fields;
        EXPECT_EQ(message->id, c.id) << c.fields;
        EXPECT_EQ(message->name, c.name) << c.fields;
        EXPECT_EQ(message->login, c.login) << c.fields;
    }
}

TEST(YoutubeText, SimpleTextElseTheTextOfTheRuns) {
    // simpleText is taken only when it is a string. The 5 in the second row is passed over, and
    // the runs give "a" and "b", joined to "ab", with the emoji, the number as text and the bare 3
    // skipped. A value that is no object gives an empty string, even when it is itself a string.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"simpleText": "plain", "runs": [{"text": "ignored"}]})", "plain"},
        {R"({"simpleText": 5, "runs": [{"text": "a"}, {"emoji": {"emojiId": "e"}}, {"text": 1}, 3, {"text": "b"}]})",
         "ab"},
        {R"({"runs": "a"})", ""},
        {R"({})", ""},
        {R"("plain")", ""},
        {R"(null)", ""},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(youtube_text(json::parse(value)), expected) << value;
}

}  // namespace
}  // namespace vc::net::youtube
