#pragma once

#include "platform/websocket.h"
#include "support/linux/loopback.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A scriptable WebSocket server on 127.0.0.1 for tests of the client and of the chat sessions. It takes
// connections on its own thread and does the TLS handshake and the upgrade there; the test then drives each
// connection from its own thread with calls that block up to a time-out.
namespace vc::test {

namespace ws_op {
inline constexpr std::uint8_t continuation = 0x0, text = 0x1, binary = 0x2, close = 0x8, ping = 0x9, pong = 0xA;
}

// One server frame as it goes on the wire (servers never mask), for tests that write several frames at once
// or cut one into pieces.
std::string ws_frame(std::uint8_t opcode, std::string_view payload, bool fin = true);

// Only the header of a server frame announcing `length` payload bytes.
std::string ws_frame_header(std::uint8_t opcode, std::uint64_t length, bool fin = true);

struct WsClientFrame {
    bool fin = false;
    std::uint8_t opcode = 0;
    bool masked = false;
    std::array<std::uint8_t, 4> mask{};
    std::string payload;  // unmasked
};

struct WsUpgradeRequest {
    std::string request_line;                                  // "GET /path HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent, values trimmed
    std::string server_name;                                   // the TLS server name the client sent; empty without

    // The first header of that name, ignoring ASCII case.
    std::optional<std::string> header(std::string_view name) const;
};

enum class WsHandshake {
    Accept,       // 101 with the right Sec-WebSocket-Accept
    WrongAccept,  // 101 with the Accept value of another key
    Refuse,       // 403
    Stall,        // takes the TCP connection and never answers: no TLS handshake, no upgrade
};

struct FakeWsServerOptions {
    bool tls = false;
    // What the server certificate is issued for; IP literals become IP entries. A fresh test CA signs it.
    std::vector<std::string> cert_names{"localhost", "127.0.0.1"};
    WsHandshake handshake = WsHandshake::Accept;
    // Raw bytes sent in the same write as the 101 answer.
    std::string after_upgrade;
    // The port on 127.0.0.1 to listen on; 0 lets the system pick a free one.
    std::uint16_t port = 0;
};

// The server side of one client connection whose upgrade request was read.
class FakeWsConnection {
public:
    FakeWsConnection(std::unique_ptr<LoopbackStream> io, WsUpgradeRequest request);
    FakeWsConnection(const FakeWsConnection&) = delete;
    FakeWsConnection& operator=(const FakeWsConnection&) = delete;
    ~FakeWsConnection();

    const WsUpgradeRequest& request() const { return request_; }

    // The next frame from the client; nothing when none came in time or the client closed the connection.
    std::optional<WsClientFrame> read_frame(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Each send is one write; false when the client is gone.
    bool send_raw(std::string_view bytes);
    bool send_text(std::string_view text) { return send_raw(ws_frame(ws_op::text, text)); }
    bool send_ping(std::string_view payload) { return send_raw(ws_frame(ws_op::ping, payload)); }
    bool send_close(std::optional<std::uint16_t> code = std::nullopt);
    // `bytes` one byte at a time with `pause` between them, under TLS below the record: the client's TLS layer gets
    // no whole record until the last byte. Blocks until done or the client is gone.
    bool send_trickled(std::string_view bytes, std::chrono::milliseconds pause) { return io_->trickle(bytes, pause); }

    // Drops the TCP connection without a close frame.
    void close();
    // The client closed the connection, it failed, or close() dropped it.
    bool ended() const { return io_->ended(); }

private:
    std::unique_ptr<LoopbackStream> io_;
    WsUpgradeRequest request_;
};

class FakeWsServer {
public:
    explicit FakeWsServer(FakeWsServerOptions options = {});
    FakeWsServer(const FakeWsServer&) = delete;
    FakeWsServer& operator=(const FakeWsServer&) = delete;
    ~FakeWsServer();

    std::uint16_t port() const;
    // "ws://127.0.0.1:port" or "wss://localhost:port", then the target.
    std::string url(std::string_view target = "/") const;
    // The test CA's certificate (PEM) for the client to trust; empty without TLS.
    const std::filesystem::path& ca_file() const;
    // What a client needs to reach url(): the test CA, and 127.0.0.1 for "localhost" whatever the hosts file says.
    platform::WebSocketConnectOptions client_options() const;

    // The next connection that got as far as its upgrade request (stalled ones never do); in arrival order.
    std::unique_ptr<FakeWsConnection> next_connection(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vc::test
