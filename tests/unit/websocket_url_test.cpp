/*
 * Checks that a WebSocket address is split into security, host, port, request target and Host
 * header, and that malformed ones fail with one common error.
 */
#include "platform/websocket.h"

#include <gtest/gtest.h>

namespace vc::platform {
namespace {

TEST(WebsocketUrl, SplitsWhatTheBackendsNeed) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        std::uint16_t port;
        const char* target;
        const char* host_header;
    };
    // The Host header leaves out a port only when it is the scheme's default: 443 goes with wss,
    // but wss on port 80 keeps host:80. An IPv6 address loses its brackets in host and gets them
    // back in the header.
    const Case cases[] = {
        {"wss://chat.example:443", true, "chat.example", 443, "/", "chat.example"},
        {"WS://Example.org/app/key?protocol=7&flash=false", false, "Example.org", 80, "/app/key?protocol=7&flash=false",
         "Example.org"},
        {"ws://127.0.0.1:8080?x=1", false, "127.0.0.1", 8080, "/?x=1", "127.0.0.1:8080"},
        {"wss://[::1]:9443/p", true, "::1", 9443, "/p", "[::1]:9443"},
        {"wss://host:80/", true, "host", 80, "/", "host:80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = parse_websocket_url(c.url);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
        EXPECT_EQ(websocket_host_header(*url), c.host_header);
    }
}

// The ports 0 and 65536 lie just outside the valid range of 1 to 65535.
TEST(WebsocketUrl, RefusesWhatIsNotAWebSocketUrl) {
    for (const char* text : {"http://h/", "ws:/h", "ws://", "ws://:80/", "ws://h:0/", "ws://h:65536/", "ws://h:/",
                             "ws://h:8a/", "ws://user@h/", "ws://h/#part", "ws://[::1/", "ws://[::1]x/"}) {
        SCOPED_TRACE(text);
        const auto url = parse_websocket_url(text);
        ASSERT_FALSE(url);
        EXPECT_EQ(url.error().kind, WebSocketErrorKind::Connect);
        EXPECT_EQ(url.error().text, "invalid URL");
    }
}

}  // namespace
}  // namespace vc::platform
