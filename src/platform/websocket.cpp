#include "platform/websocket.h"

#include "unicode/case.h"

#include <algorithm>
#include <charconv>

namespace vc::platform {
namespace {

std::unexpected<WebSocketError> invalid_url() {
    return std::unexpected(WebSocketError{WebSocketErrorKind::Connect, "invalid URL"});
}

bool starts_with_ascii_ci(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return unicode::ascii_lower(a) == unicode::ascii_lower(b);
           });
}

}  // namespace

std::expected<WebSocketUrl, WebSocketError> parse_websocket_url(std::string_view url) {
    WebSocketUrl out;
    if (starts_with_ascii_ci(url, "wss://")) {
        out.secure = true;
        url.remove_prefix(6);
    } else if (starts_with_ascii_ci(url, "ws://")) {
        url.remove_prefix(5);
    } else {
        return invalid_url();
    }
    // RFC 6455 forbids fragments in WebSocket URIs.
    if (url.find('#') != std::string_view::npos) return invalid_url();

    const std::size_t authority_end = std::min(url.find('/'), url.find('?'));
    std::string_view authority = url.substr(0, authority_end);
    const std::string_view rest =
        authority_end == std::string_view::npos ? std::string_view{} : url.substr(authority_end);
    if (authority.find('@') != std::string_view::npos) return invalid_url();

    std::string_view port_text;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return invalid_url();
        out.host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (!after.starts_with(':')) return invalid_url();
            port_text = after.substr(1);
            if (port_text.empty()) return invalid_url();
        }
    } else {
        const std::size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port_text = authority.substr(colon + 1);
            if (port_text.empty()) return invalid_url();
        }
    }
    if (out.host.empty()) return invalid_url();

    out.port = out.secure ? 443 : 80;
    if (!port_text.empty()) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
        if (ec != std::errc{} || end != port_text.data() + port_text.size() || value == 0 || value > 65535) {
            return invalid_url();
        }
        out.port = static_cast<std::uint16_t>(value);
    }

    out.target = rest.starts_with('/') ? std::string(rest) : "/" + std::string(rest);
    return out;
}

std::string websocket_host_header(const WebSocketUrl& url) {
    std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    if (url.port != (url.secure ? 443 : 80)) host += ":" + std::to_string(url.port);
    return host;
}

}  // namespace vc::platform
