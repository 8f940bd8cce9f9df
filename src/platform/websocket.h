#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// WebSocket client (RFC 6455) over TCP or TLS, used by the chat sources from their own thread.
namespace vc::platform {

enum class WebSocketErrorKind {
    WouldBlock,  // the read time-out passed before a whole message arrived (how the OpenSSL backend reports it)
    TimedOut,    // the same, as the WinHTTP backend reports it
    Closed,      // the peer closed the connection, or this side did
    Connect,     // bad URL, unknown host, refused, or the TCP connect outlasted its bound
    Tls,         // TLS handshake or certificate check failed
    Handshake,   // the HTTP upgrade was refused or malformed, or the handshake outlasted its bound
    Protocol,    // the peer broke the framing rules, sent text that is not UTF-8, or a message over the limit
    Io,          // any other socket failure
};

// Every error carries a short English text that the status line shows as it stands.
struct WebSocketError {
    WebSocketErrorKind kind = WebSocketErrorKind::Io;
    std::string text;
};

// True for a read that only ran into the read time-out: the connection is fine, no whole message arrived.
inline bool nothing_received(const WebSocketError& e) {
    return e.kind == WebSocketErrorKind::WouldBlock || e.kind == WebSocketErrorKind::TimedOut;
}

enum class WebSocketMessageKind { Text, Binary, Ping, Pong, Close };

// One whole message (fragments joined) or one control frame. A close frame's data is its raw payload: the
// two-byte status code, big-endian, then the reason, or nothing.
struct WebSocketMessage {
    WebSocketMessageKind kind = WebSocketMessageKind::Text;
    std::string data;
};

// A single message larger than this is refused, whatever its fragments.
inline constexpr std::size_t kMaxWebSocketMessage = std::size_t{16} << 20;

struct WebSocketConnectOptions {
    std::chrono::milliseconds tcp_connect_timeout{8000};
    // TLS and the HTTP upgrade together, counted from the moment TCP connected.
    std::chrono::milliseconds handshake_timeout{15000};
    // A PEM file of certificates trusted besides the system's own (tests with their own CA); empty for none. The
    // WinHTTP backend trusts the system store only and refuses the connect when this is set.
    std::filesystem::path extra_ca_file;
    // The address to connect to instead of resolving the URL's host, which still names the server for TLS (tests
    // serve a certificate for "localhost" on 127.0.0.1 without relying on the machine's hosts file); empty to
    // resolve. The WinHTTP backend refuses the connect when this is set.
    std::string connect_address;
};

// One open connection. Not thread-safe: the thread that connected uses it alone.
class WebSocket {
public:
    virtual ~WebSocket() = default;

    // Bounds every later receive: when no whole message has arrived within `timeout`, receive gives WouldBlock or
    // TimedOut, however the peer trickles its bytes meanwhile, and a partly received message is kept for the next
    // call. Zero waits without bound (the state after connecting). False when the backend refused the option.
    virtual bool set_read_timeout(std::chrono::milliseconds timeout) = 0;

    // The next message. Pings are handed up for the caller to answer with send_pong; pings between the fragments
    // of a message are handed up at once, the fragments kept. (WinHTTP answers pings itself and hands up neither
    // pings nor pongs; send_pong does nothing there.) After a close frame from the peer (answered here),
    // or any error other than the read time-out, every later call fails.
    virtual std::expected<WebSocketMessage, WebSocketError> receive() = 0;

    // One text frame, written at once.
    virtual std::expected<void, WebSocketError> send_text(std::string_view text) = 0;

    // Answers a ping with its payload (at most 125 bytes).
    virtual std::expected<void, WebSocketError> send_pong(std::string_view payload) = 0;

    // Starts the closing handshake with a close frame without a status code (WinHTTP insists on one and sends
    // 1000) and returns without waiting for the peer's answer; later sends fail with "closed".
    virtual std::expected<void, WebSocketError> close() = 0;
};

// Opens a "ws://" or "wss://" URL: TCP, TLS with SNI and host-name verification against the system's trusted
// certificates, and the HTTP upgrade. No extra headers, no extensions, no proxy.
std::expected<std::unique_ptr<WebSocket>, WebSocketError> connect_websocket(
    std::string_view url, const WebSocketConnectOptions& options = {});

// The parts of a WebSocket URL the backends need.
struct WebSocketUrl {
    bool secure = false;
    std::string host;  // without the brackets of an IPv6 literal
    std::uint16_t port = 0;
    std::string target;  // path and query, at least "/"
};

// Splits a "ws://" or "wss://" URL (scheme case-insensitive, default ports 80 and 443). "invalid URL" for any
// other scheme, an empty host, a port outside 1-65535, user information or a fragment.
std::expected<WebSocketUrl, WebSocketError> parse_websocket_url(std::string_view url);

// The Host header's value: the host (bracketed when IPv6), with the port unless it is the scheme's default.
std::string websocket_host_header(const WebSocketUrl& url);

}  // namespace vc::platform
