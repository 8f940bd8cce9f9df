/*
 * Runs the WebSocket client against a scripted server and checks messages, time-outs, pings,
 * closes and a refused upgrade. Connections for the exchanges come from open(), which also sets
 * the read time-out; replies are read through receive_within(), which calls receive() again as
 * long as nothing has arrived. Where a test calls receive() itself, the time-out or the state
 * after a close is what it looks at.
 */
#include "platform/websocket.h"

#include "unit/windows/fake_servers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vc::platform {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;
namespace script = test::fake_script;

using WinHttpWebSocket = test::FakeServersTest;

constexpr auto kReadTimeout = 400ms;  // what the chat sessions use

// A failed connect is recorded with ADD_FAILURE, because the ASSERT macros need a function
// returning void. The caller gets null then and has to assert on the pointer before using it.
std::unique_ptr<WebSocket> open(const std::string& url) {
    auto ws = connect_websocket(url);
    if (!ws) {
        ADD_FAILURE() << "connect failed: " << ws.error().text;
        return nullptr;
    }
    EXPECT_TRUE((*ws)->set_read_timeout(kReadTimeout));
    return std::move(*ws);
}

// Receives until something other than the read time-out comes, or the budget is spent.
std::expected<WebSocketMessage, WebSocketError> receive_within(WebSocket& ws, std::chrono::milliseconds budget = 5s) {
    const auto deadline = Clock::now() + budget;
    for (;;) {
        auto got = ws.receive();
        // The deadline is checked after the receive, so there is at least one attempt, and the
        // last one may overrun the budget by its own time-out: 5 s can become about 5.4 s.
        if (got || !nothing_received(got.error()) || Clock::now() >= deadline) return got;
    }
}

void expect_text(const std::expected<WebSocketMessage, WebSocketError>& got, std::string_view text) {
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(got->kind, WebSocketMessageKind::Text);
    EXPECT_EQ(got->data, text);
}

TEST_F(WinHttpWebSocket, EchoedMessagesComeBackWhole) {
    // The long one spans several of WinHTTP's receive buffers.
    const std::string messages[] = {"hello", "caf\xC3\xA9 \xF0\x9F\x91\x8B", "", script::big_body(300'000)};
    const auto ws = open(ws_url(script::kWsEcho));
    ASSERT_TRUE(ws);
    // All four go over one connection, so bytes left over from one would show up in the next; the
    // empty one must still arrive as a message.
    for (const std::string& message : messages) {
        SCOPED_TRACE(message.size());
        ASSERT_TRUE(ws->send_text(message));
        expect_text(receive_within(*ws), message);
    }
}

TEST_F(WinHttpWebSocket, APartMessageWaitsAcrossTheReadTimeout) {
    for (const std::string_view target : {script::kWsPartialFrame, script::kWsFragments}) {
        SCOPED_TRACE(target);
        const auto ws = open(ws_url(target));
        ASSERT_TRUE(ws);
        const auto start = Clock::now();
        const auto first = ws->receive();
        const auto took = Clock::now() - start;
        ASSERT_FALSE(first);
        EXPECT_EQ(first.error().kind, WebSocketErrorKind::TimedOut);
        // Both bounds can hold only while the script's pause is longer than the 400 ms time-out.
        EXPECT_GE(took, kReadTimeout);
        EXPECT_LT(took, script::kWsPause);  // not held until the rest came

        // The piece that came before the time-out has to be kept, or only the tail would be
        // returned here.
        expect_text(receive_within(*ws), script::kWsPartialMessage);
        // The connection is none the worse for it.
        ASSERT_TRUE(ws->send_text("after"));
        expect_text(receive_within(*ws), "after");
    }
}

TEST_F(WinHttpWebSocket, GoesAwayWithAReceiveStillPending) {
    // The timed-out receive stays queued in WinHTTP; closing the handles cancels it, and its late callback must
    // find its state still there.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto ws = open(ws_url(script::kWsEcho));
        ASSERT_TRUE(ws);
        const auto got = ws->receive();
        ASSERT_FALSE(got);
        EXPECT_TRUE(nothing_received(got.error()));
        ws.reset();
    }
    const auto ws = open(ws_url(script::kWsEcho));
    ASSERT_TRUE(ws);
    ASSERT_TRUE(ws->send_text("still here"));
    expect_text(receive_within(*ws), "still here");
}

TEST_F(WinHttpWebSocket, PingsAreAnsweredWithoutBeingHandedUp) {
    const auto ws = open(ws_url(script::kWsPing));
    ASSERT_TRUE(ws);
    // The route reports the pong it received as text. That being the first message shows both that
    // the ping was answered and that it was not delivered.
    expect_text(receive_within(*ws), "pong:" + std::string(script::kWsPingPayload));
}

TEST_F(WinHttpWebSocket, TheServersCloseIsHandedUpThenEverythingFails) {
    const auto ws = open(ws_url(script::kWsClose));
    ASSERT_TRUE(ws);
    const auto got = receive_within(*ws);
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(got->kind, WebSocketMessageKind::Close);
    // A close carries its code as two bytes, high byte first, then the reason: 0x03E9 is 3 * 256 +
    // 233.
    EXPECT_EQ(got->data, "\x03\xE9"s + std::string(script::kWsCloseReason));  // 1001

    const auto again = ws->receive();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind, WebSocketErrorKind::Closed);
    const auto sent = ws->send_text("late");
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().kind, WebSocketErrorKind::Closed);
}

TEST_F(WinHttpWebSocket, OurCloseSaysNormalClosure) {
    const auto ws = open(ws_url(script::kWsEcho));
    ASSERT_TRUE(ws);
    ASSERT_TRUE(ws->close());
    // Only our half is closed: sending fails at once, while receiving still delivers the server's
    // closing frame.
    const auto sent = ws->send_text("late");
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().text, "closed");
    // The echo route answers with the code it read.
    const auto got = receive_within(*ws);
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(got->kind, WebSocketMessageKind::Close);
    EXPECT_EQ(got->data, "\x03\xE8"s);  // 1000
}

TEST_F(WinHttpWebSocket, AnHttpAnswerToTheUpgradeIsRefused) {
    // The HTTP fake has no WebSocket and answers the upgrade request with a 404.
    std::string url = http_url("/chat");
    // Only the leading four characters change, so host, port and path stay those of the HTTP fake.
    url.replace(0, std::string_view("http").size(), "ws");
    const auto ws = connect_websocket(url);
    ASSERT_FALSE(ws);
    EXPECT_EQ(ws.error().kind, WebSocketErrorKind::Handshake);
    EXPECT_EQ(ws.error().text, "upgrade refused (HTTP 404)");
}

}  // namespace
}  // namespace vc::platform
