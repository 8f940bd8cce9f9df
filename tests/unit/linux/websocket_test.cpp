/*
 * Runs the WebSocket client over loopback against a scripted server, so a test can check both what
 * the client reports and what it puts on the wire. open() connects a client and pairs it with the
 * server's end of the same connection; the test then sends messages or hand-built frames from one
 * end and examines the other. Most reads go through receive_within(), which repeats the short read
 * time-out until a result comes or a budget is spent. Failures are compared by their exact text,
 * and mostly by kind too. Where reading or closing behaves differently under encryption, the same
 * steps run over plain TCP and TLS.
 */
#include "platform/websocket.h"

#include "support/linux/fake_ws_server.h"

#include <gtest/gtest.h>

#include <thread>

namespace vc::platform {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;
using test::FakeWsServer;
using test::ws_frame;
namespace ws_op = test::ws_op;

// Also the base of the timing bounds in the idle and trickling tests, so changing it moves those
// bounds along.
constexpr auto kReadTimeout = 400ms;

// A connected client with the read time-out the sessions use, and the server's end of it.
struct Link {
    std::unique_ptr<WebSocket> client;
    std::unique_ptr<test::FakeWsConnection> server;
    // False when either end is missing, so one ASSERT_TRUE(link) guards every later use of both
    // pointers.
    explicit operator bool() const { return client && server; }
};

// Connects and waits for the server's end. It returns a value, so it can't use the ASSERT macros,
// which need a void function; a failed connect is recorded with ADD_FAILURE and gives an empty
// Link for the caller to assert on.
Link open(FakeWsServer& server, std::string_view target = "/") {
    auto client = connect_websocket(server.url(target), server.client_options());
    if (!client) {
        ADD_FAILURE() << "connect failed: " << client.error().text;
        return {};
    }
    (*client)->set_read_timeout(kReadTimeout);
    return {std::move(*client), server.next_connection()};
}

// Receives until something other than the read time-out comes, or the budget is spent.
std::expected<WebSocketMessage, WebSocketError> receive_within(WebSocket& ws, std::chrono::milliseconds budget = 5s) {
    // The deadline is looked at only after a read returns, so the wait can overrun the budget by
    // about one read time-out.
    const auto deadline = Clock::now() + budget;
    for (;;) {
        auto got = ws.receive();
        // A message or a real error ends the wait at once. When the budget runs out, the last
        // time-out is returned as the error, so the failing test prints that.
        if (got || !nothing_received(got.error()) || Clock::now() >= deadline) return got;
    }
}

// Repeats a to z, so index 26 is 'a' again. Lost or shifted bytes show up in a comparison, and the
// text is plain ASCII and so valid UTF-8 at every length.
std::string pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

test::FakeWsServerOptions server_options(bool tls, test::WsHandshake handshake = test::WsHandshake::Accept) {
    test::FakeWsServerOptions options;
    options.tls = tls;
    options.handshake = handshake;
    return options;
}

// Runs `check` on a fresh link over plain TCP, then over TLS: the reads differ most between the two.
template <class Check>
void on_both_transports(Check check) {
    // An ASSERT inside `check` leaves only that lambda, so TLS is still tried after a failure over
    // plain TCP. The server and link are new for each round.
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        FakeWsServer server(server_options(tls));
        const Link link = open(server);
        ASSERT_TRUE(link);
        check(link);
    }
}

TEST(WebsocketHandshake, SendsTheUpgradeRequestWithAFreshKey) {
    FakeWsServer server;
    const Link first = open(server, "/chat?room=1");
    ASSERT_TRUE(first);
    const test::WsUpgradeRequest& request = first.server->request();
    EXPECT_EQ(request.request_line, "GET /chat?room=1 HTTP/1.1");
    EXPECT_EQ(request.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(request.header("Upgrade"), "websocket");
    EXPECT_EQ(request.header("Connection"), "Upgrade");
    EXPECT_EQ(request.header("Sec-WebSocket-Version"), "13");
    // A missing header becomes an empty string and fails the size check below.
    const std::string key = request.header("Sec-WebSocket-Key").value_or("");
    EXPECT_EQ(key.size(), 24u);  // 16 bytes in base64
    // Sixteen bytes are five groups of three and one byte over, and that last group is padded with
    // two equals signs.
    EXPECT_TRUE(key.ends_with("=="));

    // A second connection to the same server must not repeat the first one's key.
    const Link second = open(server);
    ASSERT_TRUE(second);
    EXPECT_NE(second.server->request().header("Sec-WebSocket-Key"), key);
}

TEST(WebsocketHandshake, RefusesAnAnswerThatIsNotTheUpgrade) {
    const struct {
        test::WsHandshake handshake;
        const char* text;
    } cases[] = {
        {test::WsHandshake::WrongAccept, "bad Sec-WebSocket-Accept"},
        {test::WsHandshake::Refuse, "upgrade refused (HTTP 403)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FakeWsServer server(server_options(false, c.handshake));
        const auto client = connect_websocket(server.url());
        ASSERT_FALSE(client);
        // The TCP connection itself succeeded, so the error is of kind Handshake, not Connect; the
        // text carries the reason.
        EXPECT_EQ(client.error().kind, WebSocketErrorKind::Handshake);
        EXPECT_EQ(client.error().text, c.text);
    }
}

TEST(WebsocketHandshake, StalledHandshakeEndsAtItsBound) {
    // Without TLS the server never answers the upgrade; with TLS it never starts the TLS handshake.
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        FakeWsServer server(server_options(tls, test::WsHandshake::Stall));
        WebSocketConnectOptions options = server.client_options();
        // Short, so that the test is quick, and far from the upper limit checked below.
        options.handshake_timeout = 300ms;
        const auto start = Clock::now();
        const auto client = connect_websocket(server.url(), options);
        const auto took = Clock::now() - start;
        ASSERT_FALSE(client);
        EXPECT_EQ(client.error().text, "handshake timed out");
        // The lower bound shows that the client waited its full time; the loose upper one leaves
        // room for a busy machine.
        EXPECT_GE(took, 300ms);
        EXPECT_LT(took, 2s);
    }
}

TEST(WebsocketConnect, FailuresCarryTheirTexts) {
    const struct {
        std::string url;
        const char* text;
    } cases[] = {
        {"ws://127.0.0.1:" + std::to_string(test::unused_loopback_port()) + "/", "connection refused"},
        {"https://127.0.0.1/", "invalid URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto client = connect_websocket(c.url);
        ASSERT_FALSE(client);
        // A malformed address and a refused connection share one kind, so only the text tells them
        // apart.
        EXPECT_EQ(client.error().kind, WebSocketErrorKind::Connect);
        EXPECT_EQ(client.error().text, c.text);
    }
}

TEST(WebsocketMessages, TextCrossesBothWaysAtEveryLengthEncoding) {
    FakeWsServer server;
    const Link link = open(server);
    ASSERT_TRUE(link);
    // 125, 126 and 65535/65536 are where the 7-bit, 16-bit and 64-bit length forms meet.
    for (const std::size_t size : {0, 1, 125, 126, 65535, 65536, 70000}) {
        // The same link serves every size, so a byte left over or missing after one message would
        // spoil the next. A length of 126 can't use the 7-bit form, where that value announces a
        // 16-bit length, and 65536 is the first that no longer fits 16 bits.
        SCOPED_TRACE(size);
        const std::string text = pattern(size);
        ASSERT_TRUE(link.server->send_text(text));
        const auto got = receive_within(*link.client);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(got->kind, WebSocketMessageKind::Text);
        EXPECT_EQ(got->data, text);

        ASSERT_TRUE(link.client->send_text(text));
        const auto frame = link.server->read_frame();
        ASSERT_TRUE(frame);
        // Even the longest text leaves the client as one frame, not in fragments.
        EXPECT_TRUE(frame->fin);
        EXPECT_EQ(frame->opcode, ws_op::text);
        EXPECT_EQ(frame->payload, text);
    }
}

TEST(WebsocketMessages, ClientFramesAreMaskedWithAFreshKeyEach) {
    FakeWsServer server;
    const Link link = open(server);
    ASSERT_TRUE(link);
    // The two messages are equal, so a difference in their masks can't come from the text.
    ASSERT_TRUE(link.client->send_text("PING :server"));
    ASSERT_TRUE(link.client->send_text("PING :server"));
    const auto one = link.server->read_frame();
    const auto two = link.server->read_frame();
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->masked);
    EXPECT_TRUE(two->masked);
    EXPECT_NE(one->mask, two->mask);
    // The server's end hands back the payload with the mask removed, so the texts match although
    // the bytes sent differ.
    EXPECT_EQ(one->payload, "PING :server");
    EXPECT_EQ(two->payload, "PING :server");
}

TEST(WebsocketMessages, KeepsEveryFrameOfOneWrite) {
    // The first frame shares its write with the 101 answer.
    test::FakeWsServerOptions options;
    // The client may read these bytes together with the end of the handshake answer, and must keep
    // them for the first receive().
    options.after_upgrade = ws_frame(ws_op::text, "first");
    FakeWsServer server(options);
    const Link link = open(server);
    ASSERT_TRUE(link);
    // One write can arrive in one read, yet each receive() must hand out a single frame. The
    // binary payload uses the s suffix because its leading zero byte would end an ordinary C
    // string.
    ASSERT_TRUE(link.server->send_raw(ws_frame(ws_op::text, "second") + ws_frame(ws_op::ping, "p") +
                                      ws_frame(ws_op::binary, "\x00\x01"s) + ws_frame(ws_op::pong, "q")));
    const std::pair<WebSocketMessageKind, std::string> expected[] = {
        {WebSocketMessageKind::Text, "first"}, {WebSocketMessageKind::Text, "second"},
        {WebSocketMessageKind::Ping, "p"},     {WebSocketMessageKind::Binary, "\x00\x01"s},
        {WebSocketMessageKind::Pong, "q"},
    };
    for (const auto& [kind, data] : expected) {
        // Pings and pongs reach the caller too, in the order they were sent.
        const auto got = receive_within(*link.client);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(got->kind, kind);
        EXPECT_EQ(got->data, data);
    }
}

TEST(WebsocketMessages, PingBetweenFragmentsComesFirstAndTheMessageWhole) {
    FakeWsServer server;
    const Link link = open(server);
    ASSERT_TRUE(link);
    // The euro sign's bytes straddle the last two fragments: only the whole message must be UTF-8.
    ASSERT_TRUE(link.server->send_raw(ws_frame(ws_op::text, "Hel", false) + ws_frame(ws_op::ping, "still there?") +
                                      ws_frame(ws_op::continuation, "lo \xE2\x82", false) +
                                      ws_frame(ws_op::continuation, "\xAC")));
    // The text began before the ping but is not complete until two frames later, so the ping is
    // delivered first.
    const auto ping = receive_within(*link.client);
    ASSERT_TRUE(ping) << ping.error().text;
    EXPECT_EQ(ping->kind, WebSocketMessageKind::Ping);
    EXPECT_EQ(ping->data, "still there?");
    // The answer goes out between the ping and the text, and must not disturb the fragments
    // already collected.
    ASSERT_TRUE(link.client->send_pong(ping->data));
    const auto pong = link.server->read_frame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, ws_op::pong);
    EXPECT_TRUE(pong->masked);
    EXPECT_EQ(pong->payload, "still there?");

    const auto text = receive_within(*link.client);
    ASSERT_TRUE(text) << text.error().text;
    EXPECT_EQ(text->kind, WebSocketMessageKind::Text);
    // The joined payloads of all three text fragments: "Hel", "lo " with two bytes of the sign,
    // and its last byte.
    EXPECT_EQ(text->data, "Hello \xE2\x82\xAC");
}

TEST(WebsocketMessages, IdleReadReportsWouldBlockAndTheConnectionLivesOn) {
    on_both_transports([](const Link& link) {
        const auto start = Clock::now();
        // Calls receive() directly, since receive_within() would swallow the very time-out being
        // tested.
        const auto idle = link.client->receive();
        const auto took = Clock::now() - start;
        ASSERT_FALSE(idle);
        EXPECT_EQ(idle.error().kind, WebSocketErrorKind::WouldBlock);
        EXPECT_TRUE(nothing_received(idle.error()));
        // With 400 ms this accepts 350 to 1000 ms: slightly early for timer rounding, generously
        // late for a loaded machine.
        EXPECT_GE(took, kReadTimeout - 50ms);
        EXPECT_LT(took, kReadTimeout + 600ms);

        // The time-out is no failure of the connection: afterwards both directions must still
        // work.
        ASSERT_TRUE(link.server->send_text("later"));
        const auto got = receive_within(*link.client);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(got->data, "later");
        EXPECT_TRUE(link.client->send_text("still open"));
    });
}

TEST(WebsocketMessages, PartFrameIsKeptAcrossTheReadTimeout) {
    on_both_transports([](const Link& link) {
        const std::string text = pattern(300);
        const std::string frame = ws_frame(ws_op::text, text);
        // A payload of 300 bytes needs the 16-bit length form, so the header takes four bytes and
        // five bytes of the payload follow it.
        ASSERT_TRUE(link.server->send_raw(frame.substr(0, 9)));  // the header and a little of the payload
        const auto partial = link.client->receive();
        ASSERT_FALSE(partial);
        EXPECT_TRUE(nothing_received(partial.error()));

        // Had the client dropped the first nine bytes, it would now take payload letters for a
        // frame header.
        ASSERT_TRUE(link.server->send_raw(frame.substr(9)));
        const auto got = receive_within(*link.client);
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(got->data, text);
    });
}

TEST(WebsocketMessages, TricklingFrameNeitherHoldsTheReaderNorGetsLost) {
    // A byte every 10 ms for about two seconds; under TLS the record itself trickles, so no read of the TLS layer
    // can finish before the last byte.
    on_both_transports([](const Link& link) {
        const std::string text = pattern(150);
        // Sending takes over a second, so it runs on its own thread while this one reads.
        std::thread writer([&] { link.server->send_trickled(ws_frame(ws_op::text, text), 10ms); });
        // Only a starting value; the first pass of the loop replaces it.
        std::expected<WebSocketMessage, WebSocketError> got = std::unexpected(WebSocketError{});
        int timed_out = 0;
        // At about 400 ms a read, the limit of 20 gives up after some eight seconds if the frame
        // never completes.
        for (int calls = 0; calls < 20; ++calls) {
            const auto start = Clock::now();
            got = link.client->receive();
            // The caller polls its stop flag between reads, so no read may take much longer than the time-out.
            EXPECT_LT(Clock::now() - start, kReadTimeout + 100ms);
            if (got || !nothing_received(got.error())) break;
            ++timed_out;
        }
        // Joined before the ASSERT below, which may return early; destroying a thread that is
        // still joinable ends the program.
        writer.join();
        ASSERT_TRUE(got) << got.error().text;
        EXPECT_EQ(got->data, text);
        // The frame has 154 bytes, a four-byte header and 150 letters, so at 10 ms each it needs
        // about 1.5 s and outlasts several time-outs of 400 ms. Fewer than two would mean that the
        // frame did not trickle.
        EXPECT_GE(timed_out, 2);
    });
}

TEST(WebsocketProtocol, RefusesFramesThatBreakTheRules) {
    const struct {
        const char* name;
        // Sent as they stand. In the masked case 81 81 is a final text frame with the mask bit and
        // length 1, then come the four key bytes, and 60 xor 01 gives 'a': a sound frame but for
        // its mask. C1 is the same final text byte with one reserved bit added.
        std::string bytes;
        const char* text;
        // The status code the client must give in its own close frame.
        std::uint16_t close_code;
    } cases[] = {
        {"text that is not UTF-8", ws_frame(ws_op::text, "ab\xC3\x28"), "invalid UTF-8", 1007},
        {"fragmented text ending inside a character",
         ws_frame(ws_op::text, "ok", false) + ws_frame(ws_op::continuation, "\xE2\x82"), "invalid UTF-8", 1007},
        {"one frame over the limit", test::ws_frame_header(ws_op::binary, kMaxWebSocketMessage + 1), "message too big",
         1009},
        {"masked server frame", "\x81\x81\x01\x02\x03\x04\x60"s, "protocol error", 1002},
        {"reserved bit set", "\xC1\x01x"s, "protocol error", 1002},
        {"unknown opcode", ws_frame(0x3, "x"), "protocol error", 1002},
        {"continuation without a start", ws_frame(ws_op::continuation, "x"), "protocol error", 1002},
        {"new message inside a fragmented one", ws_frame(ws_op::text, "a", false) + ws_frame(ws_op::text, "b"),
         "protocol error", 1002},
        {"fragmented ping", ws_frame(ws_op::ping, "x", false), "protocol error", 1002},
        {"ping over 125 bytes", ws_frame(ws_op::ping, pattern(126)), "protocol error", 1002},
    };
    FakeWsServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new link for each case, because a broken rule ends the connection it happened on.
        const Link link = open(server);
        ASSERT_TRUE(link);
        ASSERT_TRUE(link.server->send_raw(c.bytes));
        const auto got = receive_within(*link.client);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind, WebSocketErrorKind::Protocol);
        EXPECT_EQ(got.error().text, c.text);
        // The client says why it closes, and stays closed.
        const auto close = link.server->read_frame();
        ASSERT_TRUE(close);
        EXPECT_EQ(close->opcode, ws_op::close);
        // The code goes out high byte first: 1007 is 0x03EF, so the payload is 03 EF. No reason
        // text follows it.
        EXPECT_EQ(close->payload,
                  std::string({static_cast<char>(c.close_code >> 8), static_cast<char>(c.close_code & 0xFF)}));
        // A later read repeats the original reason, while a send only learns that the connection
        // is closed.
        EXPECT_EQ(link.client->receive().error().text, c.text);
        EXPECT_EQ(link.client->send_text("x").error().text, "closed");
    }
}

TEST(WebsocketProtocol, SizeLimitCountsEveryFragment) {
    // Neither fragment exceeds the limit alone, so only a running total over the whole message can
    // refuse the second case.
    constexpr std::size_t half = kMaxWebSocketMessage / 2;
    // Not marked final, so the client must keep these bytes and wait for the continuation.
    const std::string first = ws_frame(ws_op::binary, std::string(half, 'a'), false);
    const struct {
        const char* name;
        std::string rest;
        bool accepted;
    } cases[] = {
        {"exactly the limit", ws_frame(ws_op::continuation, std::string(kMaxWebSocketMessage - half, 'b')), true},
        // Refused on the header alone: the payload is never needed.
        {"one byte over", test::ws_frame_header(ws_op::continuation, kMaxWebSocketMessage - half + 1), false},
    };
    FakeWsServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Link link = open(server);
        ASSERT_TRUE(link);
        // The fragments may be larger than the socket buffers. Sending them from this thread could
        // block for good, as nobody would be reading.
        std::thread writer([&] { link.server->send_raw(first + c.rest); });
        const auto got = receive_within(*link.client, 20s);
        // Joined before the ASSERTs for the same reason as in the trickling test.
        writer.join();
        if (c.accepted) {
            ASSERT_TRUE(got) << got.error().text;
            EXPECT_EQ(got->data.size(), kMaxWebSocketMessage);
        } else {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().text, "message too big");
        }
    }
}

TEST(WebsocketClose, ServerCloseIsAnsweredAndEndsTheConnection) {
    FakeWsServer server;
    const Link link = open(server);
    ASSERT_TRUE(link);
    ASSERT_TRUE(link.server->send_close(1000));
    // A close frame from the server arrives as a message, not as an error, so the caller can see
    // its code.
    const auto got = receive_within(*link.client);
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(got->kind, WebSocketMessageKind::Close);
    // The raw payload: 1000 is 0x03E8, high byte first.
    EXPECT_EQ(got->data, "\x03\xE8");

    // The test sends nothing itself here; the client has answered while receiving, with the same
    // code.
    const auto answer = link.server->read_frame();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->opcode, ws_op::close);
    EXPECT_EQ(answer->payload, "\x03\xE8");

    // The close is reported once as a message; from then on reads give the error Closed.
    const auto after = link.client->receive();
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().kind, WebSocketErrorKind::Closed);
    EXPECT_EQ(after.error().text, "closed");
    EXPECT_EQ(link.client->send_text("x").error().text, "closed");
}

TEST(WebsocketClose, DroppedConnectionEndsReadsAndSendsWithoutASignal) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        FakeWsServer server(server_options(tls));
        // Not const, because the second half of each round puts a new link in its place.
        Link link = open(server);
        ASSERT_TRUE(link);
        link.server->close();
        // The first send after the drop usually still succeeds; a later one meets the reset socket, which
        // without care raises SIGPIPE and ends the test program.
        std::expected<void, WebSocketError> sent;
        // A default-constructed `sent` counts as success, which lets the loop begin. It stops at
        // the first failed send, or after 20 tries of 20 ms.
        for (int i = 0; i < 20 && sent; ++i) {
            // Gives the other end's reset time to arrive before the next send.
            std::this_thread::sleep_for(20ms);
            sent = link.client->send_text("anyone?");
        }
        ASSERT_FALSE(sent);
        EXPECT_EQ(sent.error().text, "connection lost");

        // Reading is tried on a new connection, since the failed send above has already ended the
        // first one.
        FakeWsServer other(server_options(tls));
        link = open(other);
        ASSERT_TRUE(link);
        link.server->close();
        const auto got = receive_within(*link.client);
        ASSERT_FALSE(got);
        // A connection that just ends gives an error, unlike a close frame, which arrives as a
        // message of kind Close.
        EXPECT_EQ(got.error().kind, WebSocketErrorKind::Closed);
        EXPECT_EQ(got.error().text, "closed");
    }
}

TEST(WebsocketClose, CloseSendsACloseFrameWithoutCodeAndDoesNotWait) {
    FakeWsServer server;
    const Link link = open(server);
    ASSERT_TRUE(link);
    const auto start = Clock::now();
    ASSERT_TRUE(link.client->close());
    EXPECT_LT(Clock::now() - start, 200ms);  // the server never answers
    const auto frame = link.server->read_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->opcode, ws_op::close);
    EXPECT_TRUE(frame->masked);
    // An empty payload means that no status code is given.
    EXPECT_EQ(frame->payload, "");
    // The client counts as closed from its own close() on, although the server has not answered.
    EXPECT_EQ(link.client->send_text("x").error().text, "closed");
}

TEST(WebsocketTls, VerifiesTheServerAgainstTheTrustedCertificates) {
    const std::vector<std::string> both{"localhost", "127.0.0.1"};
    const struct {
        const char* name;
        // The names and addresses the server's certificate is issued for, set against the host in
        // the URL.
        std::vector<std::string> cert_names;
        const char* host;
        bool trust_test_ca;
        const char* error;  // nothing for a working connection
        // The server name the client should send in the TLS handshake. Cases that expect an error
        // leave it null, as they stop before it is compared.
        const char* sni;
    } cases[] = {
        {"trusted, by name", both, "localhost", true, nullptr, "localhost"},
        {"trusted, by address", both, "127.0.0.1", true, nullptr, ""},  // no SNI for an address
        {"system certificates only", both, "localhost", false, "certificate verify failed", nullptr},
        {"certificate for another name", {"chat.invalid"}, "localhost", true, "certificate name mismatch", nullptr},
        {"certificate for another address", {"localhost"}, "127.0.0.1", true, "certificate name mismatch", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeWsServerOptions server_tls = server_options(true);
        server_tls.cert_names = c.cert_names;
        FakeWsServer server(server_tls);
        WebSocketConnectOptions options;
        // Fixes where the connection goes, so `localhost` needs no lookup, while the certificate
        // is still checked against the host in the URL.
        options.connect_address = "127.0.0.1";
        // Without this file the client knows only the system's certificates, and the test server's
        // chain leads to none of them.
        if (c.trust_test_ca) options.extra_ca_file = server.ca_file();
        const auto client = connect_websocket("wss://"s + c.host + ":" + std::to_string(server.port()) + "/", options);
        if (c.error != nullptr) {
            ASSERT_FALSE(client);
            EXPECT_EQ(client.error().kind, WebSocketErrorKind::Tls);
            EXPECT_EQ(client.error().text, c.error);
            // A refused server leaves no connection whose other end could be examined.
            continue;
        }
        ASSERT_TRUE(client) << client.error().text;
        const auto peer = server.next_connection();
        ASSERT_TRUE(peer);
        EXPECT_EQ(peer->request().server_name, c.sni);
        // A completed handshake alone proves little, so a message has to cross the encrypted link
        // and be read at the other end.
        ASSERT_TRUE((*client)->send_text("over TLS"));
        const auto frame = peer->read_frame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->payload, "over TLS");
    }
}

}  // namespace
}  // namespace vc::platform
