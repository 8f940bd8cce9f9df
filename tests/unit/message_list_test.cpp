/*
 * Checks how the chat list numbers, refuses, highlights and trims messages, and how an incoming
 * message travels through the handler before it lands there. The MessageList tests push straight
 * into a list with a Settings object, since limits and filters are read from the settings given
 * with the push. The HandleMessage tests go through handle_chat_message on a whole App, which
 * stamps the time, resolves emotes, asks for images and then pushes. They hold the receiving end
 * of the image channel, so requested URLs can be read back without a downloader.
 */
#include "chat/message_list.h"
#include "app/app.h"
#include "chat/handle_message.h"
#include "net/channel.h"
#include "support/chat_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::chat {
namespace {

using net::ChatMessage;
using net::MessagePart;
using test::chat_line;
using test::chat_message;
using test::emote;
using test::system_line;
using test::text;

// Sequence numbers in list order, so one comparison covers order, gaps and which messages
// survived.
std::vector<std::uint64_t> seqs(const MessageList& list) {
    std::vector<std::uint64_t> out;
    for (const ChatMessage& message : list) out.push_back(message.seq);
    return out;
}

TEST(MessageList, NumbersFromOneAndDropsTheOldestBeyondTheLimit) {
    settings::Settings settings;
    MessageList list;
    EXPECT_EQ(list.next_seq(), 1u);
    for (int i = 1; i <= 150; ++i) ASSERT_TRUE(list.push(chat_line("line " + std::to_string(i)), settings));
    EXPECT_EQ(list.size(), 150u);
    // Exactly 150 messages fit under the default limit, so nothing has been dropped and number 1
    // is still in front.
    EXPECT_EQ(list[0].seq, 1u);

    ASSERT_TRUE(list.push(chat_line("line 151"), settings));
    EXPECT_EQ(list.size(), 150u);
    EXPECT_EQ(list[0].seq, 2u);
    EXPECT_EQ(std::get<net::TextPart>(list[149].parts[0]).text, "line 151");

    // A lower limit applies at the next push, and numbering goes on where it was.
    settings.max_messages = 20;
    // This push takes number 152. Keeping the newest 20 leaves 152 - 20 + 1 = 133 at the front, so
    // a single push can drop many messages.
    ASSERT_TRUE(list.push(chat_line("after"), settings));
    EXPECT_EQ(list.size(), 20u);
    EXPECT_EQ(list[0].seq, 133u);
    EXPECT_EQ(list[19].seq, 152u);
    EXPECT_EQ(list.next_seq(), 153u);
}

TEST(MessageList, RefusedMessagesAreCountedAndTakeNoNumber) {
    settings::Settings settings;
    // The entry matches the login "troll", the second argument of chat_message, and the filter for
    // "!" commands is on by default.
    settings.blocked_users = {"troll"};
    MessageList list;
    EXPECT_TRUE(list.push(chat_line("first"), settings));
    EXPECT_FALSE(list.push(chat_message({text("hidden")}, "troll", "Troll"), settings));
    EXPECT_FALSE(list.push(chat_line("!command"), settings));
    ChatMessage same_id = chat_line("again");
    same_id.id = "42";
    EXPECT_TRUE(list.push(same_id, settings));
    EXPECT_TRUE(list.push(same_id, settings));  // ids are not compared
    // The two refused pushes came after number 1, yet the next accepted message gets 2: a number
    // is taken only on acceptance, so filtering leaves no gaps.
    EXPECT_EQ(seqs(list), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(list.filtered(), 2u);
    EXPECT_EQ(list.next_seq(), 4u);
}

TEST(MessageList, HighlightsWithTheSettingsOfEachPushAndRehighlightsEverything) {
    settings::Settings settings;
    // The channel name acts as a mention whatever its case: "@Streamer" matches "streamer". The
    // system line also contains the name but must stay unhighlighted.
    settings.twitch_channel = "streamer";
    settings.highlight_words = {"hello"};
    MessageList list;
    list.push(chat_line("hello there"), settings);
    list.push(chat_line("hi @Streamer"), settings);
    list.push(system_line("Connected to Twitch #streamer"), settings);
    // Changing the settings alone touches no stored message. The first two keep their flags from
    // the old settings until rehighlight runs.
    settings.highlight_words = {"there"};
    settings.highlight_mentions = false;
    list.push(chat_line("over there"), settings);
    list.push(chat_line("hello"), settings);
    const auto flags = [&] {
        std::vector<bool> out;
        for (const ChatMessage& message : list) out.push_back(message.highlighted);
        return out;
    };
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false, true, false}));

    // Gives each message a cached layout, so the check at the end can tell that rehighlight drops
    // it.
    for (ChatMessage& message : list) message.layout = MessageLayout{};
    list.rehighlight(settings);
    // Only the second flag changes: "hello there" still matches through the new word "there",
    // while the mention no longer counts.
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, false, true, false}));
    for (const ChatMessage& message : list) EXPECT_FALSE(message.layout) << message.seq;
}

TEST(MessageList, RetainAndTrimKeepOrderAndCounters) {
    settings::Settings settings;
    MessageList list;
    for (const char* login : {"a", "b", "a", "c", "a"}) list.push(chat_message({text("x")}, login, login), settings);
    // retain keeps what the predicate accepts and returns how many it removed: three of five here.
    EXPECT_EQ(list.retain([](const ChatMessage& m) { return m.login != "a"; }), 3u);
    EXPECT_EQ(seqs(list), (std::vector<std::uint64_t>{2, 4}));
    list.push(chat_line("new"), settings);
    // Number 5 belonged to a removed message and is not given out again, so the new one gets 6.
    EXPECT_EQ(seqs(list), (std::vector<std::uint64_t>{2, 4, 6}));
    list.trim_to(1);
    EXPECT_EQ(seqs(list), (std::vector<std::uint64_t>{6}));
    EXPECT_EQ(list.next_seq(), 7u);
    // Messages removed by retain or trim_to do not count as filtered; that counter is for refused
    // pushes.
    EXPECT_EQ(list.filtered(), 0u);
}

// handle_chat_message on an App with a Twitch channel list and an image-job channel whose far end the test holds.
class HandleMessage : public ::testing::Test {
protected:
    HandleMessage() {
        app.frame_time = 12.5;
        // "Pog" exists in both sets and "Wave" only in the 7TV one. The channel's 7TV "Pog" wins
        // unless 7TV is switched off, which lets a test see which set was used.
        app.emotes.replace(net::EmoteScope::TwitchChannel, net::EmoteProvider::SevenTv,
                           {{"Pog", "https://7tv/pog", false}, {"Wave", "https://7tv/wave", false}});
        app.emotes.replace(net::EmoteScope::Global, net::EmoteProvider::BetterTtv,
                           {{"Pog", "https://bttv/pog", false}});
        auto [tx, rx] = net::Channel<std::string>::make();
        app.image_tx = std::move(tx);
        // Kept in an optional so that a test can destroy the receiver and thereby close the
        // channel.
        image_jobs.emplace(std::move(rx));
    }

    // Empties the channel without blocking, so a second call returns only jobs sent since the
    // first.
    std::vector<std::string> sent_jobs() {
        std::vector<std::string> urls;
        while (auto url = image_jobs->try_receive()) urls.push_back(std::move(*url));
        return urls;
    }

    app::App app;
    std::optional<net::Channel<std::string>::Receiver> image_jobs;
};

TEST_F(HandleMessage, StampsResolvesAndAppends) {
    app.settings.emotes_7tv = false;
    ASSERT_TRUE(handle_chat_message(app, chat_line("Pog Wave")));
    ASSERT_EQ(app.messages.size(), 1u);
    const ChatMessage& message = app.messages[0];
    EXPECT_EQ(message.time, 12.5);
    EXPECT_EQ(message.seq, 1u);
    // With 7TV off, "Pog" falls through to the global set and "Wave" stays text, with the space
    // before it kept.
    const std::vector<MessagePart> expected = {emote("https://bttv/pog", "Pog"), text(" Wave")};
    EXPECT_EQ(message.parts, expected) << test::describe(message.parts);
}

TEST_F(HandleMessage, RequestsEachUnknownImageOnce) {
    // Makes this URL known beforehand, so it must not be requested again.
    app.images.add_pending("https://cached");
    ChatMessage message = chat_line("Pog Wave Pog", net::kPlatformTwitch);
    message.parts.push_back(emote("local:logo", "logo"));
    message.parts.push_back(emote("https://cached", "cached"));
    message.parts.push_back(emote("https://native/1", "Kappa"));
    ASSERT_TRUE(handle_chat_message(app, std::move(message)));
    // "Pog" appears twice but is requested once, and the "local:" image is neither requested nor
    // entered in the cache.
    EXPECT_EQ(sent_jobs(), (std::vector<std::string>{"https://7tv/pog", "https://7tv/wave", "https://native/1"}));
    EXPECT_EQ(app.images_in_flight, 3u);
    EXPECT_TRUE(app.images.has("https://7tv/pog"));
    EXPECT_FALSE(app.images.has("local:logo"));

    // The next message with the same emote finds it pending.
    ASSERT_TRUE(handle_chat_message(app, chat_line("Pog")));
    EXPECT_TRUE(sent_jobs().empty());
    EXPECT_EQ(app.images_in_flight, 3u);
}

TEST_F(HandleMessage, RequestsImagesOfRefusedAndYouTubeMessagesToo) {
    // The filter comes after the requests, and YouTube text is not resolved but its own emotes are fetched.
    EXPECT_FALSE(handle_chat_message(app, chat_line("!so Pog")));
    ChatMessage youtube =
        chat_message({text("Wave "), emote("https://yt/heart", ":heart:")}, "yt", "YT", net::kPlatformYouTube);
    ASSERT_TRUE(handle_chat_message(app, youtube));
    // Index 0 is the YouTube message because the command was never appended. Its "Wave " stays
    // plain text although a 7TV emote has that name.
    EXPECT_EQ(app.messages[0].parts, youtube.parts);
    EXPECT_EQ(sent_jobs(), (std::vector<std::string>{"https://7tv/pog", "https://yt/heart"}));
    EXPECT_EQ(app.images_in_flight, 2u);
}

TEST_F(HandleMessage, ClosedOrMissingImageChannelStillLeavesTheEntryPending) {
    // Destroying the receiver closes the channel while the App still holds its sender; resetting
    // image_tx further down covers having no sender at all.
    image_jobs.reset();
    ASSERT_TRUE(handle_chat_message(app, chat_line("Pog")));
    app.image_tx.reset();
    ASSERT_TRUE(handle_chat_message(app, chat_line("Wave")));
    EXPECT_TRUE(app.images.has("https://7tv/pog"));
    EXPECT_TRUE(app.images.has("https://7tv/wave"));
    EXPECT_EQ(app.images_in_flight, 2u);
}

TEST_F(HandleMessage, UnseenGrowsOnlyForAppendedMessagesWhileScrolled) {
    struct Case {
        const char* name;
        float scroll;
        ChatMessage message;
        bool added;
        std::uint64_t unseen;
    };
    const Case cases[] = {
        {"at the newest line", 0.0f, chat_line("hi"), true, 0},
        {"scrolled", 18.0f, chat_line("hi"), true, 1},
        {"scrolled, refused", 18.0f, chat_line("!drop"), false, 0},
        {"scrolled, system line", 18.0f, system_line("Connected"), true, 0},
    };
    for (const Case& c : cases) {
        // The messages pile up across the cases, but the counter starts from zero in each, so the
        // expected value is the growth from one message.
        app.unseen = 0;
        app.message_scroll = c.scroll;
        EXPECT_EQ(handle_chat_message(app, c.message), c.added) << c.name;
        EXPECT_EQ(app.unseen, c.unseen) << c.name;
    }
}

}  // namespace
}  // namespace vc::chat
