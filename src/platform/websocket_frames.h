#pragma once

#include "platform/websocket.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

// The RFC 6455 framing of what a server sends, kept apart from the socket: bytes go in as they arrive, whole
// messages and control frames come out. No extension is ever agreed, so reserved bits and masked frames are
// violations.
namespace vc::platform {

inline constexpr std::uint16_t kWebSocketProtocolError = 1002;
inline constexpr std::uint16_t kWebSocketInvalidPayload = 1007;
inline constexpr std::uint16_t kWebSocketTooBig = 1009;

// A broken rule of the peer: the close code to tell it, and the error text.
struct WebSocketViolation {
    std::uint16_t close_code = kWebSocketProtocolError;
    std::string text;
};

class WebSocketFrameReader {
public:
    void append(std::string_view bytes);

    // The next whole message (fragments joined, text checked for UTF-8) or control frame; nothing when more bytes
    // are needed. Pings between fragments come out at once, the fragments kept. After a close frame or a
    // violation the reader is done with: the connection ends there.
    std::optional<std::expected<WebSocketMessage, WebSocketViolation>> next();

private:
    std::string in_;  // received bytes; in_pos_ is where the next frame starts
    std::size_t in_pos_ = 0;
    std::optional<WebSocketMessage> partial_;  // the fragments of a message so far
};

}  // namespace vc::platform
