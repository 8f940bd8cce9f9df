/*
 * Turns a WebSocket URL into the parts needed to connect, and builds the Host header from them.
 * The scheme comes off first because split_url expects only what follows it.
 */
#include "platform/websocket.h"

#include "platform/url_parts.h"

namespace vc::platform {
namespace {

std::unexpected<WebSocketError> invalid_url() {
    return std::unexpected(WebSocketError{WebSocketErrorKind::Connect, "invalid URL"});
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
    const auto parts = split_url(url);
    if (!parts || parts->host.empty()) return invalid_url();
    out.host = parts->host;
    out.port = parts->port != 0 ? parts->port : out.secure ? 443 : 80;
    // A request target must start with a slash: a rest of "?x=1" becomes "/?x=1", an empty one
    // "/".
    out.target = parts->rest.starts_with('/') ? std::string(parts->rest) : "/" + std::string(parts->rest);
    return out;
}

std::string websocket_host_header(const WebSocketUrl& url) {
    // For a parsed URL only a bracketed host can hold a colon, as split_url ends a plain one at
    // the first.
    std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    if (url.port != (url.secure ? 443 : 80)) host += ":" + std::to_string(url.port);
    return host;
}

}  // namespace vc::platform
