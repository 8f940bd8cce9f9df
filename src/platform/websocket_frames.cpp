/*
 * Cuts a stream of bytes into frames and joins these into messages. append puts bytes behind the
 * unread ones; next parses from in_pos_ and moves it only past a complete frame, so a frame cut
 * short is parsed again from its first byte once more has arrived. One append may complete several
 * messages, so next is to be called until it returns nothing. partial_ holds a value between calls
 * exactly while a data message is unfinished; control frames leave it alone.
 */
#include "platform/websocket_frames.h"

#include "unicode/utf8.h"

#include <utility>

namespace vc::platform {
namespace {

constexpr std::uint8_t kContinuation = 0x0, kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xA;
// Consumed bytes are dropped from the front once this many have piled up, not after every frame.
constexpr std::size_t kCompactAfter = 64 * 1024;

std::unexpected<WebSocketViolation> violation(std::uint16_t code, std::string text) {
    return std::unexpected(WebSocketViolation{code, std::move(text)});
}

std::unexpected<WebSocketViolation> protocol_error() { return violation(kWebSocketProtocolError, "protocol error"); }

}  // namespace

void WebSocketFrameReader::append(std::string_view bytes) {
    if (in_pos_ == in_.size()) {
        in_.clear();
        in_pos_ = 0;
    } else if (in_pos_ >= kCompactAfter) {
        in_.erase(0, in_pos_);
        in_pos_ = 0;
    }
    in_.append(bytes);
}

std::optional<std::expected<WebSocketMessage, WebSocketViolation>> WebSocketFrameReader::next() {
    for (;;) {
        const std::string_view avail = std::string_view(in_).substr(in_pos_);
        if (avail.size() < 2) return std::nullopt;
        const auto b0 = static_cast<std::uint8_t>(avail[0]);
        const auto b1 = static_cast<std::uint8_t>(avail[1]);
        const bool fin = (b0 & 0x80) != 0;
        const std::uint8_t opcode = b0 & 0x0F;
        if ((b0 & 0x70) != 0 || (b1 & 0x80) != 0) return protocol_error();

        std::uint64_t length = b1 & 0x7F;
        std::size_t header = 2;
        // 126 announces a two-byte length and 127 an eight-byte one, high byte first: the bytes
        // 0x01 0x00 after 126 give 256.
        if (length >= 126) {
            const std::size_t bytes = length == 126 ? 2 : 8;
            if (avail.size() < 2 + bytes) return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < bytes; ++i) length = length << 8 | static_cast<std::uint8_t>(avail[2 + i]);
            header += bytes;
            if (length >> 63 != 0) return protocol_error();
        }

        if ((opcode & 0x8) != 0) {
            // Control frames must come in one piece with at most 125 bytes, so the longer length
            // forms are refused here too.
            if (opcode > kPong || !fin || length > 125) return protocol_error();
        } else {
            // One comparison catches both faults: a continuation with no message open, and a new
            // message begun before the last one ended.
            if (opcode > kBinary || (opcode == kContinuation) != partial_.has_value()) return protocol_error();
            // Refused on the header alone, before any of the payload has to be held.
            const std::size_t so_far = partial_ ? partial_->data.size() : 0;
            // Subtracting avoids the overflow that adding a huge length could cause. so_far stays
            // within the limit because each earlier fragment passed this check: with 10 MiB held,
            // 6 MiB more may come.
            if (length > kMaxWebSocketMessage - so_far) return violation(kWebSocketTooBig, "message too big");
        }
        if (avail.size() - header < length) return std::nullopt;

        const std::string_view payload = avail.substr(header, static_cast<std::size_t>(length));
        in_pos_ += header + static_cast<std::size_t>(length);
        switch (opcode) {
            case kPing:
                return WebSocketMessage{WebSocketMessageKind::Ping, std::string(payload)};
            case kPong:
                return WebSocketMessage{WebSocketMessageKind::Pong, std::string(payload)};
            case kClose:
                // A status code is two bytes; one byte is neither a code nor its absence.
                if (payload.size() == 1) return protocol_error();
                return WebSocketMessage{WebSocketMessageKind::Close, std::string(payload)};
            case kText:
            case kBinary:
                partial_ = WebSocketMessage{opcode == kText ? WebSocketMessageKind::Text : WebSocketMessageKind::Binary,
                                            std::string(payload)};
                break;
            default:
                // Only a continuation gets here, and the check above made sure that partial_ has a
                // value.
                partial_->data.append(payload);
                break;
        }
        if (!fin) continue;

        // Emptied before the message is returned, so that the next data frame can open a new one.
        WebSocketMessage message = std::move(*partial_);
        partial_.reset();
        // Only the whole message must be UTF-8: a character may straddle two fragments.
        if (message.kind == WebSocketMessageKind::Text && !unicode::is_valid_utf8(message.data)) {
            return violation(kWebSocketInvalidPayload, "invalid UTF-8");
        }
        return message;
    }
}

}  // namespace vc::platform
