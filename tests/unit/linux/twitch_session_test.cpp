/*
 * Drives the Twitch chat session over a real TLS WebSocket connection to a fake server in the same
 * process. The session runs on its own thread; the test plays the service through the server's end
 * of the connection and reads the outcome from the event channel and the stored result. Silence is
 * measured on a clock that the test sets by hand, while waiting for threads and frames uses real
 * time. A test has to read the four login lines before it looks for later ones, and join the
 * thread before it reads the result. The last test goes through the whole application instead,
 * from connecting to reconnecting.
 */
#include "net/twitch/twitch_session.h"

#include "app/app.h"
#include "app/connections.h"
#include "chat/drain.h"
#include "support/fake_canvas.h"
#include "support/linux/fake_ws_server.h"

#include "support/session_thread_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

namespace vc::net::twitch {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the session sent, one IRC line per text frame; nothing when no frame came in time.
std::optional<std::string> next_line(test::FakeWsConnection& peer, std::chrono::milliseconds timeout = 5s) {
    // Frames of other kinds are skipped, and the time-out starts anew for each read, so the total
    // wait can be longer than `timeout`.
    while (auto frame = peer.read_frame(timeout)) {
        if (frame->opcode == test::ws_op::text) return frame->payload;
    }
    return std::nullopt;
}

// One connection run on its own thread against a TLS fake server, with a clock the test moves.
class TwitchSessionTest : public ::testing::Test, protected test::SessionThreadState {
protected:
    TwitchSessionTest() : server_(tls_options()) {
        endpoints.twitch_chat = server_.url("/");
        endpoints.websocket = server_.client_options();
        // Time stands still for the session until a test stores a new number of seconds.
        endpoints.session_clock = [this] { return start_ + std::chrono::seconds(clock_seconds.load()); };
    }
    ~TwitchSessionTest() override {
        // The thread uses members of this object and of its base, so it must have ended before
        // they are destroyed. A std::thread still joinable at its destruction would also terminate
        // the program, for example after a failed assertion left a test early.
        stop->store(true);
        if (thread_.joinable()) thread_.join();
    }

    static test::FakeWsServerOptions tls_options() {
        test::FakeWsServerOptions options;
        options.tls = true;
        return options;
    }

    // Starts the session and reads its four login lines.
    std::unique_ptr<test::FakeWsConnection> start_logged_in() {
        thread_ = std::thread([this] {
            // Generation 3 is what events_sent() expects on the events it takes out.
            SourceEvents events(sender_, ChatSource::Twitch, 3, stop);
            result = run_twitch_connection(endpoints, "somechannel", events, *stop);
            // Set last, so whoever sees `ended` knows that the result has been stored.
            ended.store(true);
        });
        auto peer = server_.next_connection();
        if (!peer) return nullptr;
        // The elements of a braced list are evaluated from left to right, so the lines are stored
        // in the order they arrived. A line that did not come is stored as an empty string, which
        // keeps login[0] to login[3] valid.
        login = {next_line(*peer).value_or(""), next_line(*peer).value_or(""), next_line(*peer).value_or(""),
                 next_line(*peer).value_or("")};
        return peer;
    }

    // Sends the service's echo of the JOIN and waits for the session to report it: by then the session has taken
    // the frame's arrival from the test's clock, so moving the clock afterwards counts as silence.
    bool joined(test::FakeWsConnection& peer) {
        peer.send_text(":justinfan12345!justinfan12345@justinfan12345.tmi.twitch.tv JOIN #somechannel");
        const auto end = Clock::now() + 5s;
        while (Clock::now() < end) {
            // Judges the first event that arrives and takes it out of the channel; an event of
            // another kind still waiting there would make this false.
            if (auto e = receiver_.try_receive()) return std::holds_alternative<event::Status>(e->kind);
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    void join_session() {
        if (thread_.joinable()) thread_.join();
    }

    // The events sent so far, as short texts.
    std::vector<std::string> events_sent() {
        // Empties the channel, so a second call returns only what came in between.
        std::vector<std::string> out;
        while (auto e = receiver_.try_receive()) {
            EXPECT_EQ(e->generation, 3u);
            std::visit(
                [&]<class E>(const E& ev) {
                    if constexpr (std::is_same_v<E, event::Status>) {
                        out.push_back(std::holds_alternative<SourceConnected>(ev.state) ? "connected" : "status");
                    } else if constexpr (std::is_same_v<E, event::TwitchRoomId>) {
                        out.push_back("room " + ev.room_id);
                    } else if constexpr (std::is_same_v<E, event::Message>) {
                        // Expects the message to begin with text: no parts, or a first part of
                        // another kind, throws and fails the test.
                        out.push_back("message " + std::get<TextPart>(ev.message.parts.at(0)).text);
                    } else {
                        out.push_back("other");
                    }
                },
                e->kind);
        }
        return out;
    }

    // One chat line whose TLS record reaches the client a byte every 100 ms, about 9 s in all: far longer than the
    // tests that use it, which join the thread once the session has closed its end.
    static std::thread trickle_a_line(test::FakeWsConnection& peer) {
        // Holds `peer` by reference, so the connection must outlive the returned thread, which the
        // caller has to join.
        return std::thread([&peer] {
            peer.send_trickled(test::ws_frame(test::ws_op::text, ":a!a@a.tmi.twitch.tv PRIVMSG #somechannel :slow"),
                               100ms);
        });
    }

    // Waits until the session thread has ended, at most `limit`.
    bool ends_within(std::chrono::milliseconds limit) {
        // Real time, not the session's clock. A false result leaves the thread running.
        const auto end = Clock::now() + limit;
        while (!ended.load() && Clock::now() < end) std::this_thread::sleep_for(10ms);
        return ended.load();
    }

    test::FakeWsServer server_;
    SourceEndpoints endpoints;
    std::vector<std::string> login;
    std::thread thread_;
};

TEST(TwitchNick, AnonymousNicksStayInTheirRange) {
    // The pairs take in zero, a full 32-bit process id, more than one second's worth of
    // nanoseconds, and a negative time, whose remainder would be negative in C++ and could push
    // the number below the range.
    for (const auto& [nanos, pid] : {std::pair<std::int64_t, std::uint32_t>{0, 0}, {999'999'999, 0xFFFFFFFF},
                                    {1'234'567'891, 4242}, {-5, 17}}) {
        const std::string nick = anonymous_nick(std::chrono::nanoseconds(nanos), pid);
        ASSERT_TRUE(nick.starts_with("justinfan")) << nick;
        // "justinfan" has nine letters, so the number starts at index 9. Both bounds have five
        // digits, which the pattern for the NICK line in the login test relies on.
        const int n = std::stoi(nick.substr(9));
        EXPECT_GE(n, 10000);
        EXPECT_LE(n, 99998);
    }
}

TEST_F(TwitchSessionTest, LogsInAnonymouslyAndReportsTheJoinAndTheRoom) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    EXPECT_EQ(login[0], "CAP REQ :twitch.tv/tags twitch.tv/commands");
    // Five characters for "PASS " and ten for what follows.
    EXPECT_EQ(login[1].size(), 15u);
    EXPECT_TRUE(login[1].starts_with("PASS "));
    EXPECT_TRUE(std::regex_match(login[2], std::regex("NICK justinfan[0-9]{5}"))) << login[2];
    EXPECT_EQ(login[3], "JOIN #somechannel");
    EXPECT_EQ(peer->request().server_name, "localhost") << "SNI";

    // Two lines in one frame: the JOIN gives the first "connected", the ROOMSTATE a second one and
    // then the room. The chat line comes in a frame of its own without a line end and must still
    // be read as complete.
    peer->send_text(":justinfan12345!justinfan12345@justinfan12345.tmi.twitch.tv JOIN #somechannel\r\n"
                    "@room-id=4711;subs-only=0 :tmi.twitch.tv ROOMSTATE #somechannel\r\n");
    peer->send_text("@color=#FF0000;display-name=Alice :alice!alice@alice.tmi.twitch.tv PRIVMSG #somechannel :hi there");
    // events_sent() does not wait, so the session is given time to work through both frames first.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(events_sent(), (std::vector<std::string>{"connected", "connected", "room 4711", "message hi there"}));
}

TEST_F(TwitchSessionTest, APingIsAnsweredBeforeTheRestOfItsFrame) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    // The empty lines at the end must yield nothing, and the PING is answered without being
    // reported as an event. The message counts although it names #c and not the channel that was
    // joined.
    peer->send_text("PING :x\r\n@a=1 :bob!bob@bob.tmi.twitch.tv PRIVMSG #c :hi\r\n\r\n\r\n");
    EXPECT_EQ(next_line(*peer), "PONG :x");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(events_sent(), (std::vector<std::string>{"message hi"}));
}

TEST_F(TwitchSessionTest, ReconnectInTheMiddleOfAFrameDropsTheRestAndEndsCleanly) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    peer->send_text(":a!a@a.tmi.twitch.tv PRIVMSG #c :before\r\n:tmi.twitch.tv RECONNECT\r\n"
                    ":a!a@a.tmi.twitch.tv PRIVMSG #c :after");
    ASSERT_TRUE(ends_within(5s));
    join_session();
    ASSERT_TRUE(result);
    // A requested reconnect ends as a success, unlike a close by the server, which ends with the
    // error "closed".
    EXPECT_TRUE(result->has_value());
    EXPECT_EQ(events_sent(), (std::vector<std::string>{"message before"}));
}

TEST_F(TwitchSessionTest, SilenceGivesOneClientPingThenATimeout) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(joined(*peer));
    // The JOIN arrived at 0, so the clock's value is the length of the silence: 240 gives nothing,
    // 241 the PING, 270 still no end, 271 the time-out. The short waits in between give the
    // session real time to act wrongly.
    clock_seconds = 240;  // exactly 240 s is not yet more than 240 s
    EXPECT_EQ(next_line(*peer, 900ms), std::nullopt);
    clock_seconds = 241;
    EXPECT_EQ(next_line(*peer), "PING :tmi.twitch.tv");
    EXPECT_EQ(next_line(*peer, 900ms), std::nullopt) << "one PING per silence";
    clock_seconds = 270;
    EXPECT_FALSE(ends_within(900ms));
    clock_seconds = 271;
    ASSERT_TRUE(ends_within(5s));
    join_session();
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_EQ(result->error(), "timeout");
}

TEST_F(TwitchSessionTest, ATextFrameAllowsTheNextPing) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(joined(*peer));
    clock_seconds = 241;
    EXPECT_EQ(next_line(*peer), "PING :tmi.twitch.tv");
    ASSERT_TRUE(joined(*peer));  // any text frame will do
    // The second JOIN arrived at 241, so the silence is 482 - 241 = 241 s, just enough for a PING.
    // Counted from the first JOIN it would be 482 s and past the time-out.
    clock_seconds = 482;
    EXPECT_EQ(next_line(*peer), "PING :tmi.twitch.tv");
}

TEST_F(TwitchSessionTest, StopPartsAndClosesWithinAReadTimeOut) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    // Lets the session settle into waiting for a frame, so that the stop has to interrupt a read.
    std::this_thread::sleep_for(200ms);
    const auto asked = Clock::now();
    stop->store(true);
    EXPECT_EQ(next_line(*peer), "PART #somechannel");
    const auto close = peer->read_frame();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->opcode, test::ws_op::close);
    // Taken after both frames were read, so the bound covers the PART and the close together.
    EXPECT_LT(Clock::now() - asked, 700ms);
    ASSERT_TRUE(ends_within(5s));
    join_session();
    EXPECT_TRUE(result && result->has_value());
}

TEST_F(TwitchSessionTest, ATlsRecordTricklingInDoesNotDelayTheStop) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    std::thread trickle = trickle_a_line(*peer);
    // By now part of the record has arrived and the rest is still many seconds away, so the
    // session is stopped in the middle of it.
    std::this_thread::sleep_for(1s);
    stop->store(true);
    // Kept in a local and checked only after the join: asking after the join would include the
    // whole trickle, and leaving the test with `trickle` still joinable would terminate the
    // program.
    const bool ended = ends_within(500ms);
    trickle.join();
    EXPECT_TRUE(ended) << "the stop waited for the record";
    join_session();
    EXPECT_TRUE(result && result->has_value());
}

TEST_F(TwitchSessionTest, ATlsRecordTricklingInDoesNotHoldOffTheIdleTimeout) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(joined(*peer));
    std::thread trickle = trickle_a_line(*peer);
    std::this_thread::sleep_for(1s);
    // Both limits are passed in one step, so the PING and the time-out follow each other at the
    // same clock value: the time-out counts from the last frame, not from the PING. The bytes
    // trickling in do not count as a frame.
    clock_seconds = 271;  // the client PING first, then the time-out
    const bool ended = ends_within(1500ms);
    trickle.join();
    EXPECT_TRUE(ended) << "the idle check waited for the record";
    join_session();
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_EQ(result->error(), "timeout");
}

TEST_F(TwitchSessionTest, AServerCloseEndsWithClosed) {
    auto peer = start_logged_in();
    ASSERT_TRUE(peer);
    // 1000 is the WebSocket code for a normal closure, yet the session reports an error.
    peer->send_close(1000);
    ASSERT_TRUE(ends_within(5s));
    join_session();
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_EQ(result->error(), "closed");
}

TEST(TwitchSessionHandshake, AStalledHandshakeEndsAtItsBound) {
    test::FakeWsServerOptions options;
    options.tls = true;
    options.handshake = test::WsHandshake::Stall;
    test::FakeWsServer server(options);
    SourceEndpoints endpoints;
    endpoints.twitch_chat = server.url("/");
    endpoints.websocket = server.client_options();
    // Well below the 3 s allowed further down, which leaves room for a slow machine.
    endpoints.websocket.handshake_timeout = 500ms;
    auto [tx, rx] = Channel<ChatEvent>::make();
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    SourceEvents events(tx, ChatSource::Twitch, 1, stop);
    const auto started = Clock::now();
    // Runs on the test's own thread, so a handshake without a bound would block the test itself.
    const ConnectionResult result = run_twitch_connection(endpoints, "c", events, *stop);
    EXPECT_LT(Clock::now() - started, 3s);
    ASSERT_FALSE(result.has_value());
    EXPECT_FALSE(result.error().empty());
}

// The whole road: connect_twitch starts the source thread, its chat reaches the message list through the drain,
// and a server close is followed by a reconnect after the back-off.
TEST(TwitchSource, ChatReachesTheListAndAClosedConnectionComesBack) {
    test::FakeWsServerOptions options;
    options.tls = true;
    test::FakeWsServer server(options);
    app::App app;
    app.run_mode = app::RunMode::Normal;
    auto [tx, rx] = Channel<ChatEvent>::make();
    app.event_tx.emplace(std::move(tx));
    app.event_rx.emplace(std::move(rx));
    app.source_endpoints.twitch_chat = server.url("/");
    app.source_endpoints.websocket = server.client_options();
    app.panel.twitch_input = "SomeChannel";
    app::connect_twitch(app);
    test::FakeCanvas canvas;
    // Nothing reaches the application's state unless someone drains the channel, so this does it
    // every 20 ms until the condition holds or six seconds have passed. The condition is asked
    // once more at the end, so success in the last round still counts.
    const auto drain_until = [&](auto done) {
        const auto end = Clock::now() + 6s;
        while (Clock::now() < end && !done()) {
            chat::drain_events(app, canvas);
            std::this_thread::sleep_for(20ms);
        }
        return done();
    };

    auto peer = server.next_connection();
    ASSERT_TRUE(peer);
    // The login lines are only taken off the connection here; their content is checked in the
    // login test.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(next_line(*peer));
    peer->send_text("@room-id=99 :tmi.twitch.tv ROOMSTATE #somechannel\r\n"
                    "@display-name=Bob :bob!bob@bob.tmi.twitch.tv PRIVMSG #somechannel :hello overlay\r\n");
    // Two entries are needed because the ROOMSTATE also puts a line about the connection into the
    // list. Bob's message comes after it, hence the look at the last entry.
    ASSERT_TRUE(drain_until([&] { return app.messages.size() >= 2; })) << "connected line and the message";
    EXPECT_EQ(app.twitch_room_id, "99");
    EXPECT_EQ(app.messages[app.messages.size() - 1].name, "Bob");
    EXPECT_TRUE(std::holds_alternative<SourceConnected>(app::platform_status(app, ChatSource::Twitch)));

    peer->send_close(1000);
    ASSERT_TRUE(drain_until([&] {
        return std::holds_alternative<SourceError>(app::platform_status(app, ChatSource::Twitch));
    }));
    EXPECT_EQ(std::get<SourceError>(app::platform_status(app, ChatSource::Twitch)).text, "closed");
    auto again = server.next_connection(5s);
    // Does not leave the test on failure, so the source is still stopped below while the server
    // exists.
    EXPECT_TRUE(again) << "reconnected after the back-off";
    app.sources.stop_source(ChatSource::Twitch);
}

}  // namespace
}  // namespace vc::net::twitch
