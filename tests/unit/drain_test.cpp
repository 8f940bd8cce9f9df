/*
 * Checks how events from the chat source threads are applied to the application state, once per
 * frame. Tests queue events on the app's channel, call drain_events and then look at the messages,
 * source states, emote lists and images it changed. Events may carry the generation of the thread
 * that sent them, and those that depend on a connection count only if it is the one now running
 * for their platform. Other events, such as removals, emote lists and image answers, are applied
 * without one. The last test takes the same path through the real start-up and frame.
 */
#include "chat/drain.h"

#include "app/frame.h"
#include "app/startup.h"
#include "support/fake_canvas.h"
#include "support/fake_shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace vc::chat {
namespace {

using net::ChatSource;
using Fake = test::FakeCanvas;
namespace event = net::event;
using EventKind = decltype(net::ChatEvent::kind);

// The login doubles as the display name. It has to be copied into name before it is moved into
// login, or name would be empty.
net::ChatMessage chat(std::uint8_t platform, std::string login, std::string id = "",
                      std::vector<net::MessagePart> parts = {net::TextPart{"hello"}}) {
    net::ChatMessage m;
    m.id = std::move(id);
    m.name = login;
    m.login = std::move(login);
    m.parts = std::move(parts);
    m.platform = platform;
    return m;
}

// Joins the text parts alone; emotes and other parts add nothing.
std::string text_of(const net::ChatMessage& m) {
    std::string text;
    for (const auto& part : m.parts) {
        if (const auto* t = std::get_if<net::TextPart>(&part)) text += t->text;
    }
    return text;
}

class DrainTest : public ::testing::Test {
protected:
    DrainTest() { reset(); }
    // Gives a test, or one case of a table, a new app and a new channel, so neither state nor
    // queued events carry over. Generations obtained before a reset belong to the old app and must
    // not be used after it.
    void reset() {
        app = app::App{};
        auto [tx, rx] = net::Channel<net::ChatEvent>::make();
        app.event_tx.emplace(std::move(tx));
        app.event_rx.emplace(std::move(rx));
        // Ids start list fetches; they must fail at once, not reach the real services.
        app.emote_endpoints = {"http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1", {}};
        app.settings.max_messages = 2000;
        app.frame_time = 100.0;
        canvas.calls.clear();
    }
    // Accepts a single event type or the whole variant, since both can initialise the event's
    // kind. Generation 0 stands for an event that no source thread stamped.
    void send(auto kind, std::uint64_t generation = 0) {
        (void)app.event_tx->send(net::ChatEvent{std::move(kind), generation});
    }
    void status(ChatSource source, net::SourceState state, std::uint64_t generation) {
        send(event::Status{std::move(state), source}, generation);
    }
    // Returns how many events this call took from the channel, 0 when it was empty.
    std::size_t drain() { return drain_events(app, canvas); }
    // "platform login id" of each message, or the text of a system line.
    std::vector<std::string> shown() const {
        // Loses the id and login of system lines on purpose, so expected lists can name such a
        // line by its text.
        std::vector<std::string> out;
        for (const auto& m : app.messages) {
            out.push_back(m.platform == net::kPlatformSystem ? text_of(m)
                                                             : std::to_string(m.platform) + " " + m.login + " " + m.id);
        }
        return out;
    }
    // Puts messages in the list as if they had arrived earlier.
    void have(std::vector<net::ChatMessage> messages) {
        // Goes through the list's own push, so these messages get sequence numbers as arriving
        // ones would.
        for (auto& m : messages) app.messages.push(std::move(m), app.settings);
    }

    Fake canvas;
    app::App app;
};

TEST_F(DrainTest, AppliesAtMostFourHundredEventsPerFrameInArrivalOrder) {
    // System messages need no running source, so unstamped ones get through here. All have the
    // same empty id, which must not make them count as duplicates.
    for (int i = 0; i < 1000; ++i) send(event::Message{chat(net::kPlatformSystem, "u" + std::to_string(i))});
    // A thousand events take three frames, 400, 400 and then the remaining 200. The fourth call
    // finds nothing and returns 0.
    const std::size_t per_frame[] = {400, 400, 200, 0};
    for (std::size_t frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(drain(), per_frame[frame]) << frame;
        // After the first frame this is 400 and the newest login is u399. In the fourth, 1600 is
        // cut to 1000, as nothing more was sent.
        const std::size_t total = std::min<std::size_t>(1000, 400 * (frame + 1));
        ASSERT_EQ(app.messages.size(), total) << frame;
        EXPECT_EQ(app.messages[total - 1].login, "u" + std::to_string(total - 1));
    }
    // Reading from the first message also shows that none was dropped from the front; the limit of
    // 2000 set in reset leaves room for all.
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(app.messages[i].login, "u" + std::to_string(i));
}

TEST_F(DrainTest, StatusAndChatCountOnlyFromThePlatformsRunningThread) {
    struct Case {
        const char* name;
        int starts;    // source threads started for Twitch, one after another
        bool stopped;  // then the platform was disconnected
        int sender;    // which of them sends (1 = the first); 0 for an event without a generation
        bool applied;
    };
    const Case cases[] = {
        {"running thread", 1, false, 1, true},
        {"disconnected platform", 1, true, 1, false},
        {"thread before a reconnect", 2, false, 1, false},
        {"no thread ever ran", 0, false, 0, false},
        {"unstamped event", 1, false, 0, false},
    };
    for (const Case& c : cases) {
        reset();
        std::vector<std::uint64_t> generations;
        // Starting the source again replaces the thread before it, so of the generations collected
        // here the last one is current.
        for (int i = 0; i < c.starts; ++i)
            generations.push_back(app.sources.start_source(ChatSource::Twitch).generation);
        if (c.stopped) app.sources.stop_source(ChatSource::Twitch);
        // Senders are numbered from 1. In the reconnect case two threads were started and sender 1
        // picks the first generation, which is out of date by then.
        const std::uint64_t generation = c.sender == 0 ? 0 : generations.at(c.sender - 1);
        // Set after the starts and the stop, so that a Connected state found later can only come
        // from the event.
        app.sources.set_state(ChatSource::Twitch, net::SourceConnecting{});

        // The status goes first and the chat second, both with the same generation, so a case has
        // either both applied or both dropped.
        status(ChatSource::Twitch, net::SourceConnected{}, generation);
        send(event::Message{chat(net::kPlatformTwitch, "viewer")}, generation);
        drain();

        const bool connected = std::holds_alternative<net::SourceConnected>(app.sources.state(ChatSource::Twitch));
        EXPECT_EQ(connected, c.applied) << c.name;
        EXPECT_EQ(app.messages.size(), c.applied ? 2u : 0u) << c.name;  // the connected line and the chat line
        // Slot 0 is Twitch's. A rejected status must leave it false, or the real connection's line
        // would be held back later.
        EXPECT_EQ(app.announced[0], c.applied) << c.name;
    }
}

TEST_F(DrainTest, AStoppedThreadsLastOffLeavesItsSuccessorsStateAlone) {
    const std::uint64_t old = app.sources.start_source(ChatSource::Kick).generation;
    status(ChatSource::Kick, net::SourceConnected{}, old);
    drain();
    // From here the first generation is stale, although its thread's closing events have not been
    // drained yet. That is what happens when a platform is reconnected while the old thread is
    // still winding down.
    const std::uint64_t current = app.sources.start_source(ChatSource::Kick).generation;
    app.sources.set_state(ChatSource::Kick, net::SourceConnecting{});

    status(ChatSource::Kick, net::SourceError{"closed"}, old);
    status(ChatSource::Kick, net::SourceOff{}, old);
    drain();
    // Without the generation check, Off would overwrite the new thread's Connecting state.
    EXPECT_EQ(app.sources.state(ChatSource::Kick), net::SourceState{net::SourceConnecting{}});

    // The counterpart: an error from the current thread does change the state, so the check above
    // does not pass merely because errors are ignored.
    status(ChatSource::Kick, net::SourceError{"offline"}, current);
    drain();
    EXPECT_EQ(app.sources.state(ChatSource::Kick), net::SourceState{net::SourceError{"offline"}});
}

TEST_F(DrainTest, OneConnectedLinePerConnection) {
    app.running_twitch_channel = "somename";
    std::uint64_t g = app.sources.start_source(ChatSource::Twitch).generation;
    // The first Connected adds the line and marks Twitch as announced. The second finds the mark
    // still set and adds nothing, since a Connecting in between does not clear it.
    status(ChatSource::Twitch, net::SourceConnected{}, g);
    status(ChatSource::Twitch, net::SourceConnecting{}, g);  // the thread reconnects by itself
    status(ChatSource::Twitch, net::SourceConnected{}, g);
    drain();
    EXPECT_EQ(shown(), std::vector<std::string>{"Connected to Twitch #somename"});

    // What a connect does before the new thread reports.
    app.announced[0] = false;
    // With the mark cleared, a new thread's first Connected is announced again, even though the
    // text is the same as before.
    g = app.sources.start_source(ChatSource::Twitch).generation;
    status(ChatSource::Twitch, net::SourceConnected{}, g);
    drain();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Connected to Twitch #somename", "Connected to Twitch #somename"}));

    // The line is a notice stamped with the frame time from reset and has no sender data. Its
    // layout is still unset, as drawing has yet to compute it.
    const net::ChatMessage& line = app.messages[1];
    EXPECT_TRUE(line.notice);
    EXPECT_EQ(line.time, 100.0);
    EXPECT_TRUE(line.id.empty() && line.login.empty() && line.name.empty() && line.badges.empty());
    EXPECT_FALSE(line.layout || line.colour || line.action || line.highlighted);
    EXPECT_EQ(line.parts.size(), 1u);
}

// Twitch's name comes from the running channel, not from the settings, which may have been edited
// since the connection; hence the value "ignored". YouTube and Kick use the settings as typed, and
// only Twitch gets a # in front.
TEST_F(DrainTest, ConnectedLinesNameTheChannelAsEntered) {
    struct Case {
        ChatSource source;
        const char* language;
        const char* line;
    };
    const Case cases[] = {
        {ChatSource::Twitch, "en", "Connected to Twitch #somename"},
        {ChatSource::YouTube, "en", "Connected to YouTube @handle"},
        {ChatSource::Kick, "de", "Verbunden mit Kick streamer"},
    };
    app.running_twitch_channel = "somename";
    app.settings.twitch_channel = "ignored";
    app.settings.youtube_channel = "@handle";
    app.settings.kick_channel = "streamer";
    for (const Case& c : cases) {
        // The language is read when the line is made. The cases share one app without a reset, so
        // messages pile up and the check looks at the last one.
        app.settings.language = c.language;
        status(c.source, net::SourceConnected{}, app.sources.start_source(c.source).generation);
        drain();
        EXPECT_EQ(text_of(app.messages[app.messages.size() - 1]), c.line);
    }
}

// The expected lists show the numbers in use: 0 for Twitch, 1 for YouTube and 2 for Kick. Users
// and ids are repeated across platforms, so a removal that ignored the platform would take too
// much.
TEST_F(DrainTest, RemovalsStayWithinTheirPlatformAndApplyAfterADisconnect) {
    struct Case {
        const char* name;
        EventKind removal;  // no thread runs: removals are applied whatever the state
        std::vector<std::string> left;
    };
    const std::string line = "Connected to Twitch #";
    // "SomeUser" is lower-cased before it is compared with logins, but ids are compared as they
    // are: deleting "m1" on Kick leaves YouTube's "M1" and Twitch's "m1". A platform value of 3
    // matches no chat message and removes nothing.
    const Case cases[] = {
        {"Twitch user, by lower-cased login",
         event::ClearUser{"SomeUser", ChatSource::Twitch},
         {line, "2 someuser m1", "0 other m2", "1 someuser M1", "2 someuser m3"}},
        {"Kick user",
         event::ClearUser{"someuser", ChatSource::Kick},
         {line, "0 someuser m1", "0 other m2", "1 someuser M1"}},
        {"platform",
         event::ClearPlatform{ChatSource::Twitch},
         {line, "2 someuser m1", "1 someuser M1", "2 someuser m3"}},
        {"message, by exact id",
         event::DeleteMessage{"m1", ChatSource::Kick},
         {line, "0 someuser m1", "0 other m2", "1 someuser M1", "2 someuser m3"}},
        {"platform outside the three",
         event::ClearPlatform{ChatSource{3}},
         {line, "0 someuser m1", "2 someuser m1", "0 other m2", "1 someuser M1", "2 someuser m3"}},
    };
    for (const Case& c : cases) {
        reset();
        // The system line holds what the removals look for; it stays all the same.
        have({chat(net::kPlatformSystem, "someuser", "m1", {net::TextPart{line}}),
              chat(net::kPlatformTwitch, "someuser", "m1"), chat(net::kPlatformKick, "someuser", "m1"),
              chat(net::kPlatformTwitch, "other", "m2"), chat(net::kPlatformYouTube, "someuser", "M1"),
              chat(net::kPlatformKick, "someuser", "m3")});
        send(c.removal);
        drain();
        EXPECT_EQ(shown(), c.left) << c.name;
        // Six messages were pushed and numbering starts at 1, so the next is 7. Removals must not
        // hand used numbers out again.
        EXPECT_EQ(app.messages.next_seq(), 7u) << c.name;
    }
}

// A list is stored under its scope and provider together. A newer list for the same pair replaces
// the older one whole, while other pairs are left alone.
TEST_F(DrainTest, EmoteListsReplaceTheirKeyAndARoomIdDropsTheTwitchChannelLists) {
    using net::EmoteProvider;
    using net::EmoteScope;
    // "Kappa" appears twice in one list, and the later entry, u2, wins.
    send(event::EmoteList{
        {{"Kappa", "u1", false}, {"Kappa", "u2", true}}, EmoteScope::TwitchChannel, EmoteProvider::SevenTv});
    send(event::EmoteList{{{"Pog", "u3", false}}, EmoteScope::Global, EmoteProvider::SevenTv});
    send(event::EmoteList{{{"Pog", "u4", false}}, EmoteScope::Global, EmoteProvider::SevenTv});
    send(event::EmoteList{{{"Wave", "u5", false}}, EmoteScope::KickChannel, EmoteProvider::SevenTv});
    // An empty list is still stored. The checks below tell it apart from a missing one: the lookup
    // gives a pointer to an empty map rather than null.
    send(event::EmoteList{{}, EmoteScope::TwitchChannel, EmoteProvider::BetterTtv});
    drain();
    const auto* channel = app.emotes.list(EmoteScope::TwitchChannel, EmoteProvider::SevenTv);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->at("Kappa"), (net::EmoteDef{"Kappa", "u2", true}));
    EXPECT_EQ(app.emotes.list(EmoteScope::Global, EmoteProvider::SevenTv)->at("Pog").url, "u4");
    ASSERT_NE(app.emotes.list(EmoteScope::TwitchChannel, EmoteProvider::BetterTtv), nullptr);
    EXPECT_TRUE(app.emotes.list(EmoteScope::TwitchChannel, EmoteProvider::BetterTtv)->empty());

    // Twitch is started twice to get a stale generation. It is Twitch's first and kick is Kick's
    // first, so if generations were counted per platform the two would be equal and the stale Kick
    // id below would be accepted.
    const std::uint64_t old_twitch = app.sources.start_source(ChatSource::Twitch).generation;
    const std::uint64_t twitch = app.sources.start_source(ChatSource::Twitch).generation;
    const std::uint64_t kick = app.sources.start_source(ChatSource::Kick).generation;
    send(event::TwitchRoomId{"12345"}, twitch);
    send(event::KickUserId{"678"}, kick);
    // A replaced connection's ids would fetch the old channel's lists.
    send(event::TwitchRoomId{"999"}, old_twitch);
    send(event::KickUserId{"999"}, old_twitch);
    {
        // The fetches the ids start answer on a channel of their own, so this drain sees only the events above.
        auto [fetch_tx, fetch_rx] = net::Channel<net::ChatEvent>::make();
        // Swaps the sender alone. The app keeps its original receiver, so drain still reads the
        // events queued above, while the fetches it starts take their senders from the new
        // channel.
        net::Channel<net::ChatEvent>::Sender events = std::move(*app.event_tx);
        app.event_tx.emplace(std::move(fetch_tx));
        drain();
        // Puts the original sender back and destroys the app's copy of the fetch sender. While the
        // app still held one, the fetch channel could not become disconnected and the wait below
        // would run to its limit.
        app.event_tx.emplace(std::move(events));
        // Each fetch thread holds a sender until it ends; none may still be inside the HTTP library when the test
        // process exits and the library's exit handlers free what it uses.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fetch_rx.disconnected() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(fetch_rx.disconnected()) << "the fetches of the two ids end";
    }
    // The stale "999" was sent last, so it would have overwritten both ids had it been accepted.
    EXPECT_EQ(app.twitch_room_id, "12345");
    EXPECT_EQ(app.kick_user_id, "678");
    // The room id drops the Twitch channel lists of both providers, the empty one included. Global
    // lists and the Kick channel's list stay.
    EXPECT_EQ(app.emotes.list(EmoteScope::TwitchChannel, EmoteProvider::SevenTv), nullptr);
    EXPECT_EQ(app.emotes.list(EmoteScope::TwitchChannel, EmoteProvider::BetterTtv), nullptr);
    EXPECT_NE(app.emotes.list(EmoteScope::Global, EmoteProvider::SevenTv), nullptr);
    EXPECT_NE(app.emotes.list(EmoteScope::KickChannel, EmoteProvider::SevenTv), nullptr);

    // A list fetched for the old channel that arrives late is installed all the same.
    send(event::EmoteList{{{"Old", "u6", false}}, EmoteScope::TwitchChannel, EmoteProvider::FrankerFaceZ});
    drain();
    EXPECT_NE(app.emotes.list(EmoteScope::TwitchChannel, EmoteProvider::FrankerFaceZ), nullptr);
}

TEST_F(DrainTest, ImageAnswersStoreTheImageAndRelayoutOnlyTheMessagesUsingIt) {
    const net::EmotePart a{"https://img/a", "EmoteA"};
    const net::EmotePart b{"https://img/b", "EmoteB"};
    // The pixel buffer holds 32 bytes, which agrees with the three counts of two at four bytes a
    // pixel.
    net::EmoteStrip good{a.url, std::vector<std::uint32_t>{10, 20}, std::vector<std::uint8_t>(2 * 2 * 2 * 4, 9), 2, 2,
                         2};
    net::EmoteStrip failed{a.url, std::nullopt, {}, 0, 0, 0};
    net::EmoteStrip damaged = good;
    // Three bytes no longer agree with the counts. Unlike the failed strip this one claims
    // success, so the mismatch has to be noticed before a texture is made.
    damaged.rgba.resize(3);
    struct Case {
        const char* name;
        net::EmoteStrip strip;
        std::uint64_t in_flight;
        bool loaded;
    };
    // An answer lowers the in-flight count by one whether or not it succeeded. At 0 it stays
    // there, as the unsigned count would otherwise wrap to a huge value, and the image is stored
    // all the same.
    const Case cases[] = {
        {"decoded", good, 2, true},
        {"failed", failed, 1, false},
        {"damaged", damaged, 1, false},
        {"nothing in flight", good, 0, true},
    };
    for (const Case& c : cases) {
        reset();
        // Four kinds of message: one with emote a after text, one with b alone, one whose plain
        // text merely equals a's name, and one where a is not the first part.
        have({chat(0, "uses_a", "", {net::TextPart{"x "}, a}), chat(0, "uses_b", "", {b}),
              chat(0, "plain", "", {net::TextPart{"EmoteA"}}), chat(0, "both", "", {b, a})});
        // Every message starts with a layout, so one that is missing afterwards was cleared by the
        // drain.
        for (auto& m : app.messages) m.layout = MessageLayout{};
        app.images.add_pending(a.url);
        app.images_in_flight = c.in_flight;

        send(event::EmoteImage{c.strip});
        drain();

        EXPECT_EQ(app.images_in_flight, c.in_flight == 0 ? 0 : c.in_flight - 1) << c.name;
        const ImageEntry* entry = app.images.find(a.url);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(std::holds_alternative<ImageLoaded>(*entry), c.loaded) << c.name;
        EXPECT_EQ(std::holds_alternative<ImageFailed>(*entry), !c.loaded) << c.name;
        // A texture is created once for a good strip and not at all for the two bad ones.
        EXPECT_EQ(canvas.calls_of<Fake::CreateTexture>().size(), c.loaded ? 1u : 0u) << c.name;
        std::vector<bool> laid_out;
        for (const auto& m : app.messages) laid_out.push_back(m.layout.has_value());
        // The first and last messages use a and lose their layout, also when the image failed,
        // since what is drawn in its place may need another width.
        EXPECT_EQ(laid_out, (std::vector<bool>{false, true, true, false})) << c.name;
    }
}

// Start-up has to load the logo itself, because no event has been drained when it is looked up.
// Then one frame must pick up an event sent through the app's own sender, which shows that both
// ends belong to the same channel.
TEST(DrainStartup, TheStartUpsChannelReachesTheFrameAndTheLogoIsLoaded) {
    test::FakeShell shell;
    app::App app = app::start_app({}, app::RunMode::Screenshot, shell);
    ASSERT_NE(app.images.find(kLogoKey), nullptr);
    EXPECT_TRUE(std::holds_alternative<ImageLoaded>(*app.images.find(kLogoKey)));

    ASSERT_TRUE(app.event_tx);
    (void)app.event_tx->send(net::ChatEvent{
        event::EmoteList{{{"Wave", "u", false}}, net::EmoteScope::Global, net::EmoteProvider::BetterTtv}});
    app::frame(app, shell);
    EXPECT_NE(app.emotes.list(net::EmoteScope::Global, net::EmoteProvider::BetterTtv), nullptr);
}

}  // namespace
}  // namespace vc::chat
