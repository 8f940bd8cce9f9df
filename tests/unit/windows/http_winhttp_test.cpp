/*
 * Runs HttpAgent against the fake server named in the environment and checks both what reaches the
 * server and what the caller gets back. Tests build an agent from quick_options, ask for a route
 * from fake_script and read the body through the response. The echo route answers with the request
 * itself as text, and parse_echo takes that apart again for comparison. Failures come back as
 * HttpError values, either from the request call or from the later body read. The three fixture
 * names are aliases of one class, so they only group the tests.
 */
#include "platform/http.h"

#include "unit/windows/fake_servers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace vc::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace script = test::fake_script;

using WinHttpRequest = test::FakeServersTest;
using WinHttpBody = test::FakeServersTest;
using WinHttpTimeout = test::FakeServersTest;

// Short bounds, so that a failing test fails fast.
HttpAgentOptions quick_options() {
    HttpAgentOptions options;
    // The request as a whole gets no bound here. Tests that need a particular limit to strike
    // first change it on their own copy of the options.
    options.connect_timeout = 5s;
    options.read_timeout = 5s;
    return options;
}

// The request as the echo route saw it.
struct Echoed {
    std::string request_line;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Compares names exactly, including case, and returns the first match. A missing header gives
    // nullopt, which keeps it apart from one sent with an empty value.
    std::optional<std::string> header(std::string_view name) const {
        for (const auto& [n, v] : headers) {
            if (n == name) return v;
        }
        return std::nullopt;
    }
};

// Expects a request line, then "Name: value" lines, an empty line and the body. "POST /echo\nHost:
// h\n\nhi" gives the request line "POST /echo", one header Host with the value "h", and the body
// "hi". The text needs at least one newline, and each header line its ": ". The strings are
// copies, so the result may outlive the text.
Echoed parse_echo(std::string_view text) {
    Echoed echoed;
    std::size_t end = text.find('\n');
    echoed.request_line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // Each round cuts off one whole line, so a newline at position 0 means that the empty line
    // before the body has been reached.
    while ((end = text.find('\n')) != 0 && end != std::string_view::npos) {
        const std::string_view line = text.substr(0, end);
        const std::size_t colon = line.find(": ");
        echoed.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        text.remove_prefix(end + 1);
    }
    // The text still starts with the newline of the empty line, so the body begins one character
    // later and keeps its own newlines.
    if (end == 0) echoed.body = text.substr(1);
    return echoed;
}

// Merges a failure of the request and a failure while reading the body into one result, for tests
// that do not care at which of the two steps it shows.
std::expected<std::string, HttpError> fetch_text(HttpAgent& agent, const std::string& url) {
    auto response = agent.get(url);
    if (!response) return std::unexpected(response.error());
    return response->read_text();
}

TEST_F(WinHttpRequest, SendsTheRequestAsWrittenAndReadsTheAnswer) {
    HttpAgentOptions options = quick_options();
    options.user_agent = "VESKORA-Chat/1.0";
    HttpAgent agent(options);
    // The query already holds an escape. Finding "%20" unchanged in the echoed line shows that it
    // was neither decoded nor escaped a second time.
    const std::string url = http_url(std::string(script::kEcho) + "?x=1&y=%20");

    auto response = agent.get(url, {{"Accept-Language", "de-DE,de;q=0.9"}, {"X-Token", "a b"}});
    ASSERT_TRUE(response) << response.error().text;
    EXPECT_EQ(response->status(), 200);
    EXPECT_EQ(response->url(), url);
    EXPECT_EQ(response->header("content-type"), "text/plain; charset=utf-8");
    const auto text = response->read_text();
    ASSERT_TRUE(text) << text.error().text;

    const Echoed seen = parse_echo(*text);
    EXPECT_EQ(seen.request_line, "GET /echo?x=1&y=%20");
    EXPECT_EQ(seen.header("Host"), http_url("").substr(std::string_view("http://").size()));
    EXPECT_EQ(seen.header("User-Agent"), "VESKORA-Chat/1.0");
    EXPECT_EQ(seen.header("Accept-Language"), "de-DE,de;q=0.9");
    EXPECT_EQ(seen.header("X-Token"), "a b");
    EXPECT_EQ(seen.header("Cookie"), std::nullopt);  // cookies are off
    EXPECT_EQ(seen.body, "");
}

TEST_F(WinHttpRequest, PostsItsBodyWithItsType) {
    HttpAgent agent(quick_options());
    auto response = agent.post(http_url(script::kEcho), "application/json", R"({"a":1})");
    ASSERT_TRUE(response) << response.error().text;
    const auto text = response->read_text();
    ASSERT_TRUE(text) << text.error().text;
    const Echoed seen = parse_echo(*text);
    EXPECT_EQ(seen.request_line, "POST /echo");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    // The body {"a":1} is seven bytes long.
    EXPECT_EQ(seen.header("Content-Length"), "7");
    EXPECT_EQ(seen.body, R"({"a":1})");
}

TEST_F(WinHttpRequest, FollowsRedirectsByTheAgentsRules) {
    // WinHTTP's own redirects are off: 307 and 308 must keep the POST and its body, the others turn it into a GET.
    HttpAgent agent(quick_options());
    for (const int status : script::kRedirectStatuses) {
        SCOPED_TRACE(status);
        const bool keeps_post = status == 307 || status == 308;
        auto response = agent.post(http_url(script::redirect_path(status)), "text/plain", "payload");
        ASSERT_TRUE(response) << response.error().text;
        EXPECT_EQ(response->status(), 200);
        // The target names the status that led to it, so the final URL and the echoed request line
        // both prove which redirect was followed. For 307 the server must see "POST
        // /echo?from=307" with the body "payload".
        const std::string target = std::string(script::kEcho) + "?from=" + std::to_string(status);
        EXPECT_EQ(response->url(), http_url(target));
        const auto text = response->read_text();
        ASSERT_TRUE(text) << text.error().text;
        const Echoed seen = parse_echo(*text);
        EXPECT_EQ(seen.request_line, (keeps_post ? "POST " : "GET ") + target);
        EXPECT_EQ(seen.body, keeps_post ? "payload" : "");
    }
}

TEST_F(WinHttpRequest, EndlessRedirectsEndAtTheLimit) {
    HttpAgentOptions options = quick_options();
    // A small limit keeps the endless loop to a few requests. The error comes from get itself, so
    // there is no response to read.
    options.max_redirects = 3;
    HttpAgent agent(options);
    const auto response = agent.get(http_url(script::kLoop));
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().kind, HttpErrorKind::Redirect);
    EXPECT_EQ(response.error().text, "too many redirects");
}

TEST_F(WinHttpRequest, AnErrorStatusIsAnErrorWithItsCode) {
    // The first path checks a plain 404, the others come from the script's list. In each case get
    // itself fails, and the message holds the full URL and the code.
    std::vector<std::pair<std::string, int>> cases{{"/not-there", 404}};
    for (const int status : script::kErrorStatuses) cases.emplace_back(script::status_path(status), status);
    HttpAgent agent(quick_options());
    for (const auto& [path, status] : cases) {
        SCOPED_TRACE(path);
        const auto response = agent.get(http_url(path));
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, HttpErrorKind::Status);
        EXPECT_EQ(response.error().status, status);
        EXPECT_EQ(response.error().text, http_url(path) + ": status code " + std::to_string(status));
    }
}

TEST_F(WinHttpBody, LongBodiesArriveWholeWithEitherFraming) {
    HttpAgent agent(quick_options());
    for (const std::string_view path : {script::kBig, script::kBigChunked}) {
        SCOPED_TRACE(path);
        const auto text = fetch_text(agent, http_url(path));
        ASSERT_TRUE(text) << text.error().text;
        EXPECT_EQ(*text, script::big_body());
    }
}

TEST_F(WinHttpBody, CappedReadsStopAtTheLimitAndTellWhetherTheBodyWentOn) {
    // The limits sit around the edges: 0 delivers nothing yet must report more, one byte less than
    // the body is still truncated, and exactly the body's size is not. The last case fails if
    // reaching the limit alone counts as truncation.
    const std::string whole = script::big_body();
    const struct {
        std::size_t limit;
        bool truncated;
    } cases[] = {{0, true}, {1000, true}, {script::kBigSize - 1, true}, {script::kBigSize, false}};
    HttpAgent agent(quick_options());
    for (const std::string_view path : {script::kBig, script::kBigChunked}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << path << " limit " << c.limit);
            auto response = agent.get(http_url(path));
            ASSERT_TRUE(response) << response.error().text;
            const auto limited = response->read_limited(c.limit);
            ASSERT_TRUE(limited) << limited.error().text;
            EXPECT_EQ(limited->bytes, whole.substr(0, c.limit));
            EXPECT_EQ(limited->truncated, c.truncated);

            // The capped read has used up the first response, so the streamed read needs a request
            // of its own to start at the first byte.
            response = agent.get(http_url(path));
            ASSERT_TRUE(response) << response.error().text;
            std::string streamed;
            const auto result = response->stream(c.limit, [&](std::string_view piece) {
                // Pieces may come in varying sizes up to 64 KiB. Only their sum is compared with
                // the body.
                EXPECT_LE(piece.size(), std::size_t{64 * 1024});
                streamed += piece;
                return true;
            });
            ASSERT_TRUE(result) << result.error().text;
            EXPECT_EQ(streamed, whole.substr(0, c.limit));
            EXPECT_EQ(result->bytes, c.limit);
            EXPECT_EQ(result->truncated, c.truncated);
        }
    }
}

TEST_F(WinHttpBody, ABodyCutShortIsALostConnection) {
    HttpAgent agent(quick_options());
    // The server's answer begins but its body ends early. The part that did arrive must not be
    // returned as if it were the whole text.
    const auto text = fetch_text(agent, http_url(script::kCut));
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().kind, HttpErrorKind::Io);
    EXPECT_EQ(text.error().text, "connection lost");
}

TEST_F(WinHttpTimeout, SilenceEndsAtTheReadTimeout) {
    constexpr auto kReadTimeout = 500ms;
    HttpAgentOptions options = quick_options();
    // Far below the five seconds of quick_options. With the upper check at 2.5 s, a run that used
    // the longer value by mistake would fail.
    options.read_timeout = kReadTimeout;
    HttpAgent agent(options);
    const auto start = Clock::now();
    const auto text = fetch_text(agent, http_url(script::kSilent));
    const auto took = Clock::now() - start;
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().kind, HttpErrorKind::TimedOut);
    // Both time-outs share the kind TimedOut, so only the text tells which one ended the request.
    EXPECT_EQ(text.error().text, "read timed out");
    EXPECT_GE(took, kReadTimeout - 50ms);  // WinHTTP's own timer, not ours
    EXPECT_LT(took, kReadTimeout + 2s);
}

TEST_F(WinHttpTimeout, TheRequestBoundEndsATrickledBodyAndASilentServer) {
    // The trickle never pauses as long as the read time-out; only the bound of the whole request can end it.
    constexpr auto kBound = 1s;
    HttpAgentOptions options = quick_options();
    // Long enough that it cannot end either case first: both must be over in under two seconds.
    options.read_timeout = 15s;
    options.request_timeout = kBound;
    HttpAgent agent(options);
    for (const std::string_view path : {script::kTrickle, script::kSilent}) {
        SCOPED_TRACE(path);
        const auto start = Clock::now();
        const auto text = fetch_text(agent, http_url(path));
        const auto took = Clock::now() - start;
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().kind, HttpErrorKind::TimedOut);
        EXPECT_EQ(text.error().text, "request timed out");
        // No slack downwards here, unlike with the read time-out: the bound must not strike early.
        EXPECT_GE(took, kBound);
        EXPECT_LT(took, kBound + 1s);
    }
}

}  // namespace
}  // namespace vc::platform
