/*
 * Checks how URLs are split, normalised and refused, and how a redirect location is resolved
 * against the URL it came from. parse_http_url supplies the base that resolve_http_location works
 * on, and text() puts the parts back together for comparison. The same kinds of bad URL give a
 * different error depending on which of the two functions met them.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

namespace vc::platform {
namespace {

TEST(HttpUrl, SplitsAndNormalisesWhatBothBackendsSend) {
    const struct {
        const char* url;
        bool secure;
        const char* host;
        std::uint16_t port;
        const char* target;
        const char* text;
    } cases[] = {
        {"HTTPS://Example.COM/a/../b?q=1#part", true, "example.com", 443, "/b?q=1", "https://example.com/b?q=1"},
        {"http://127.0.0.1:8080", false, "127.0.0.1", 8080, "/", "http://127.0.0.1:8080/"},
        {"http://h:80?q", false, "h", 80, "/?q", "http://h/?q"},
        {"http://[::1]:81/x", false, "::1", 81, "/x", "http://[::1]:81/x"},
        // Dot segments go, and so do raw spaces and UTF-8; escapes already there stay as they are.
        {"https://h/a/./b/../caf\xC3\xA9 x?y z&e=%41", true, "h", 443, "/a/caf%C3%A9%20x?y%20z&e=%41",
         "https://h/a/caf%C3%A9%20x?y%20z&e=%41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = parse_http_url(c.url);
        ASSERT_TRUE(url) << url.error().text;
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
        EXPECT_EQ(url->text(), c.text);
    }
}

TEST(HttpUrl, RefusesWhatItCannotSendSafely) {
    // Ports must be 1 to 65535, digits only. The last literal is split because the "c" would
    // otherwise be read as part of the hex escape before it.
    for (const char* url : {"ftp://h/", "file:///etc/passwd", "h/path", "http://", "http:///x", "http://user:pw@h/",
                            "http://h:0/", "http://h:65536/", "http://h:/", "http://h:8x/", "http://ex ample/",
                            "http://h/a\r\nHost: other", "http://[::1/", "http://[]/", "http://[h]/",
                            "http://b\xC3\xBC"
                            "cher.de/"}) {
        SCOPED_TRACE(url);
        const auto parsed = parse_http_url(url);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().kind, HttpErrorKind::InvalidRequest);
        EXPECT_EQ(parsed.error().text, "invalid URL");
    }
}

TEST(HttpUrl, ResolvesLocationsAsRfc3986Does) {
    const auto base = parse_http_url("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    // An empty location or a bare fragment keeps the base query, while "?y" replaces it. Surplus
    // ".." steps stop at the root, so "../../../g" gives "/g". "//g" keeps just the scheme, and
    // outer spaces are trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q"},
        {"", "http://a/b/c/d;p?q"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"  https://Other:444/x#f ", "https://other:444/x"},
    };
    for (const auto& [location, expected] : cases) {
        SCOPED_TRACE(location);
        const auto url = resolve_http_location(*base, location);
        ASSERT_TRUE(url) << url.error().text;
        EXPECT_EQ(url->text(), expected);
    }
}

TEST(HttpUrl, RedirectsOutsideHttpAreInvalid) {
    const auto base = parse_http_url("https://a/b");
    ASSERT_TRUE(base);
    for (const char* location : {"file:///etc/passwd", "ftp://a/x", "javascript:alert(1)", "https://u@a/", "//a b/"}) {
        SCOPED_TRACE(location);
        const auto url = resolve_http_location(*base, location);
        ASSERT_FALSE(url);
        // Not InvalidRequest as for a direct URL: callers can tell a bad redirect from a bad
        // request.
        EXPECT_EQ(url.error().kind, HttpErrorKind::Redirect);
        EXPECT_EQ(url.error().text, "invalid redirect");
    }
}

}  // namespace
}  // namespace vc::platform
