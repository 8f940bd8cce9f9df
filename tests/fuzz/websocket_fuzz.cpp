// The WebSocket frame reader fed what a hostile server might send. Properties: text messages are valid UTF-8,
// control frames stay within 125 bytes and messages within the limit; and how the bytes are cut into reads changes
// nothing, since TCP may cut them anywhere.
#include "fuzz/fuzz_check.h"
#include "platform/websocket_frames.h"
#include "unicode/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using vc::platform::WebSocketMessage;
using vc::platform::WebSocketMessageKind;
using vc::platform::WebSocketViolation;

struct Outcome {
    std::vector<WebSocketMessage> messages;
    std::optional<WebSocketViolation> violation;
};

bool same(const Outcome& a, const Outcome& b) {
    const auto same_message = [](const WebSocketMessage& x, const WebSocketMessage& y) {
        return x.kind == y.kind && x.data == y.data;
    };
    if (!std::equal(a.messages.begin(), a.messages.end(), b.messages.begin(), b.messages.end(), same_message)) {
        return false;
    }
    if (a.violation.has_value() != b.violation.has_value()) return false;
    return !a.violation ||
           (a.violation->close_code == b.violation->close_code && a.violation->text == b.violation->text);
}

// Everything the reader hands out for `bytes` appended in reads of `chunk` bytes, up to a close or a violation.
Outcome read_all(std::string_view bytes, std::size_t chunk) {
    vc::platform::WebSocketFrameReader reader;
    Outcome out;
    while (!bytes.empty()) {
        const std::size_t n = std::min(chunk, bytes.size());
        reader.append(bytes.substr(0, n));
        bytes.remove_prefix(n);
        while (auto next = reader.next()) {
            if (!*next) {
                out.violation = next->error();
                return out;
            }
            out.messages.push_back(std::move(next->value()));
            if (out.messages.back().kind == WebSocketMessageKind::Close) return out;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Outcome whole = read_all(bytes, std::max<std::size_t>(size, 1));
    for (const WebSocketMessage& message : whole.messages) {
        FUZZ_CHECK(message.data.size() <= vc::platform::kMaxWebSocketMessage);
        if (message.kind == WebSocketMessageKind::Text) FUZZ_CHECK(vc::unicode::is_valid_utf8(message.data));
        if (message.kind != WebSocketMessageKind::Text && message.kind != WebSocketMessageKind::Binary) {
            FUZZ_CHECK(message.data.size() <= 125);
        }
    }
    FUZZ_CHECK(same(whole, read_all(bytes, 1)));
    if (size > 0) FUZZ_CHECK(same(whole, read_all(bytes, 1 + data[0] % 61)));
    return 0;
}
