/*
 * Runs the HTTP client against small servers on the loopback address and checks both ends: what
 * the caller gets back and what the server recorded. A typical test registers answers by path,
 * builds an agent from the server's own options, sends a request and then reads the body from the
 * response as a separate step. That split decides where a failure appears: a bad status, redirect
 * or handshake shows in the result of get or post, a cut, stalled or oversized body when it is
 * read. Errors are compared by kind and exact text, so rewording a message breaks tests here.
 */
#include "platform/http.h"

#include "support/linux/fake_http_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace vc::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::FakeHttpRequest;
using test::FakeHttpResponse;
using test::FakeHttpServer;
using Cut = FakeHttpResponse::Cut;

// Repeats a to z, so byte i is known from its position: pattern(28) ends in "ab". A lost, doubled
// or swapped piece then shows up in a plain comparison, unless it shifts the text by a multiple of
// 26.
std::string pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// The default names cover both ways of addressing the loopback server, so host name verification
// passes unless a test passes a narrower list.
test::FakeHttpServerOptions tls_options(std::vector<std::string> names = {"localhost", "127.0.0.1"}) {
    test::FakeHttpServerOptions options;
    options.tls = true;
    options.cert_names = std::move(names);
    return options;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may stop being
    // valid once the environment changes. The name itself is kept as a pointer, so it must outlive
    // the object; the callers pass string literals.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A copy would restore the variable a second time, possibly after someone else had set it
    // again.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // A variable that was unset before is removed again rather than set to an empty string, since
    // programs can tell the two apart.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Empty means the variable did not exist; a variable that existed with an empty value is held
    // as an empty string.
    std::optional<std::string> old_;
};

TEST(HttpGet, SendsTheRequestAsWrittenAndReadsTheAnswer) {
    FakeHttpServer server;
    // C3 A9 is the valid two-byte UTF-8 form of é, while FF cannot occur in UTF-8 at all. One text
    // thus shows that good sequences survive and a bad byte is replaced rather than failing the
    // read.
    FakeHttpResponse page = FakeHttpResponse::text("caf\xC3\xA9 \xFF end");
    page.headers.push_back({"ETag", "\"v1\""});
    // Answers are registered by path alone; the query string of the request below plays no part in
    // finding this one.
    server.on("/page", page);
    HttpAgentOptions options = server.agent_options();
    options.user_agent = "VESKORA-Chat/1.0";
    HttpAgent agent(options);

    auto response = agent.get(server.url("/page?x=1&y=%20"),
                              {{"Accept-Language", "en-US,en;q=0.9"}, {"Cookie", "SOCS=CAI; CONSENT=YES+1"}});
    ASSERT_TRUE(response) << response.error().text;
    EXPECT_EQ(response->status(), 200);
    EXPECT_EQ(response->url(), server.url("/page?x=1&y=%20"));
    // The server wrote the name as ETag, so finding it in lower case shows that response headers
    // are looked up without regard to case.
    EXPECT_EQ(response->header("etag"), "\"v1\"");
    EXPECT_EQ(response->header("Last-Modified"), std::nullopt);
    const auto text = response->read_text();
    ASSERT_TRUE(text) << text.error().text;
    EXPECT_EQ(*text, "caf\xC3\xA9 \xEF\xBF\xBD end");  // the stray byte becomes U+FFFD

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const FakeHttpRequest& seen = requests[0];
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/page?x=1&y=%20");
    // The port belongs in Host because it is not the default one for the scheme.
    EXPECT_EQ(seen.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(seen.header("User-Agent"), "VESKORA-Chat/1.0");
    EXPECT_EQ(seen.header("Accept-Language"), "en-US,en;q=0.9");
    EXPECT_EQ(seen.header("Cookie"), "SOCS=CAI; CONSENT=YES+1");
    // Without this header the server is not told that the client would take a compressed body.
    EXPECT_EQ(seen.header("Accept-Encoding"), std::nullopt);
    EXPECT_EQ(seen.body, "");
}

TEST(HttpGet, GoesDirectWhateverTheProxyVariablesSay) {
    FakeHttpServer server;
    FakeHttpServer proxy;
    server.on("/", FakeHttpResponse::text("direct"));
    // Both variables point at a live server, so a request that did go through the proxy would be
    // recorded there instead of merely failing. They are set before the agent exists and stay set
    // until after the request, which covers reading them at either moment.
    const ScopedEnv http("http_proxy", proxy.url());
    const ScopedEnv all("ALL_PROXY", proxy.url());
    HttpAgent agent(server.agent_options());
    auto response = agent.get(server.url());
    ASSERT_TRUE(response) << response.error().text;
    EXPECT_EQ(response->read_text().value_or(""), "direct");
    EXPECT_TRUE(proxy.requests().empty());
}

TEST(HttpPost, SendsTheBodyWithItsTypeAndHeaders) {
    FakeHttpServer server;
    // The answer reports how many bytes reached the server, so the JSON read back below depends on
    // the whole upload: the second body gives {"size":2097152}.
    server.on("/api", [](const FakeHttpRequest& r) {
        return FakeHttpResponse::text(R"({"size":)" + std::to_string(r.body.size()) + "}");
    });
    HttpAgent agent(server.agent_options());
    // Past 1 MiB libcurl would hold the body back for a 100 Continue this server never sends.
    for (const std::string& body : {std::string(R"({"context":{"client":{"hl":"en"}}})"), pattern(2 << 20)}) {
        SCOPED_TRACE(body.size());
        auto response = agent.post(server.url("/api?prettyPrint=false"), "application/json", body,
                                   {{"Accept", "application/json"}});
        ASSERT_TRUE(response) << response.error().text;
        const auto json = response->read_json();
        ASSERT_TRUE(json) << json.error().text;
        EXPECT_EQ((*json)["size"], body.size());

        // The server keeps the requests of earlier rounds too, so the last one is the one just
        // sent.
        const FakeHttpRequest seen = server.requests().back();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.target, "/api?prettyPrint=false");
        EXPECT_EQ(seen.header("Content-Type"), "application/json");
        EXPECT_EQ(seen.header("Accept"), "application/json");
        EXPECT_EQ(seen.header("Expect"), std::nullopt);
        EXPECT_EQ(seen.body, body);
    }
}

TEST(HttpStatus, FourHundredAndAboveIsAnErrorCarryingTheCode) {
    FakeHttpServer server;
    // 399 and 400 sit on either side of the border between a response and an error. A 304 counts
    // as a response as well, although it is in the redirect range, because it names no other place
    // to go.
    for (const int status : {200, 204, 304, 399, 400, 403, 404, 410, 500}) {
        server.on("/s" + std::to_string(status), FakeHttpResponse::text("body", status));
    }
    server.on("/moved", FakeHttpResponse::redirect(302, "/s404"));
    HttpAgent agent(server.agent_options());

    for (const int status : {200, 204, 304, 399}) {
        SCOPED_TRACE(status);
        auto response = agent.get(server.url("/s" + std::to_string(status)));
        ASSERT_TRUE(response) << response.error().text;
        EXPECT_EQ(response->status(), status);
    }
    // The expected texts are built at run time since the server's port differs from run to run.
    // After a redirect the text leads with the address that failed and adds the one first asked
    // for, so the /moved row reports /s404 and its 404, not the 302.
    const struct {
        const char* path;
        int status;
        std::string text;
    } errors[] = {
        {"/s400", 400, server.url("/s400") + ": status code 400"},
        {"/s403", 403, server.url("/s403") + ": status code 403"},
        {"/s404", 404, server.url("/s404") + ": status code 404"},
        {"/s410", 410, server.url("/s410") + ": status code 410"},
        {"/s500", 500, server.url("/s500") + ": status code 500"},
        {"/moved", 404, server.url("/s404") + ": status code 404 (redirected from " + server.url("/moved") + ")"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.path);
        const auto response = agent.get(server.url(e.path));
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, HttpErrorKind::Status);
        EXPECT_EQ(response.error().status, e.status);
        EXPECT_EQ(response.error().text, e.text);
    }
}

TEST(HttpRedirect, FollowsToTheFinalAddressAndKeepsCredentialsAtHome) {
    FakeHttpServer first;
    FakeHttpServer second;
    // A relative target replaces the last path segment and the query of the current address:
    // next?page=2 seen from /start becomes /next?page=2.
    first.on("/start", FakeHttpResponse::redirect(301, "next?page=2"));
    // The second hop leaves for another server, so a single request passes through one redirect
    // within the origin and one across origins.
    first.on("/next", FakeHttpResponse::redirect(307, second.url("/end")));
    second.on("/end", FakeHttpResponse::text("arrived"));
    HttpAgent agent(first.agent_options());

    auto response =
        agent.get(first.url("/start"), {{"Cookie", "id=1"}, {"Authorization", "Bearer t"}, {"Accept", "text/plain"}});
    ASSERT_TRUE(response) << response.error().text;
    EXPECT_EQ(response->url(), second.url("/end"));
    EXPECT_EQ(response->read_text().value_or(""), "arrived");

    const auto at_first = first.requests();
    // The count is asserted, not just expected, because the lines below index into the list and
    // must not run when it is shorter.
    ASSERT_EQ(at_first.size(), 2u);
    EXPECT_EQ(at_first[1].target, "/next?page=2");
    EXPECT_EQ(at_first[1].header("Cookie"), "id=1");
    EXPECT_EQ(at_first[1].header("Authorization"), "Bearer t");
    const auto at_second = second.requests();
    ASSERT_EQ(at_second.size(), 1u);  // another port is another origin
    EXPECT_EQ(at_second[0].header("Cookie"), std::nullopt);
    EXPECT_EQ(at_second[0].header("Authorization"), std::nullopt);
    // Dropping headers on the way to a new origin is limited to the credentials; an ordinary
    // header such as Accept still travels along.
    EXPECT_EQ(at_second[0].header("Accept"), "text/plain");
}

TEST(HttpRedirect, PostContinuesAsGetExceptAfter307And308) {
    // For 301, 302 and 303 the follow-up is a GET without a body; 307 and 308 demand that method
    // and body be repeated unchanged.
    const struct {
        int status;
        const char* method;
        const char* body;
    } cases[] = {
        {301, "GET", ""}, {302, "GET", ""}, {303, "GET", ""}, {307, "POST", "{}"}, {308, "POST", "{}"},
    };
    FakeHttpServer server;
    server.on("/to", FakeHttpResponse::text("ok"));
    HttpAgent agent(server.agent_options());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Registering the path again replaces its previous answer, so one server and one agent
        // serve all five codes.
        server.on("/from", FakeHttpResponse::redirect(c.status, "/to"));
        auto response = agent.post(server.url("/from"), "application/json", "{}");
        ASSERT_TRUE(response) << response.error().text;
        const FakeHttpRequest seen = server.requests().back();
        EXPECT_EQ(seen.path(), "/to");
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.body);
        // Content-Type describes a body, so it has to disappear together with it and stay when the
        // body is sent again.
        EXPECT_EQ(seen.header("Content-Type").has_value(), std::string_view(c.method) == "POST");
    }
}

TEST(HttpRedirect, StopsAtItsLimit) {
    // /r0 answers; /rN redirects to /r(N-1).
    FakeHttpServer server;
    server.on("/r0", FakeHttpResponse::text("end"));
    for (int i = 1; i <= 6; ++i) {
        server.on("/r" + std::to_string(i), FakeHttpResponse::redirect(302, "/r" + std::to_string(i - 1)));
    }
    // The limit counts redirects followed, not requests made. With a limit of 5, a chain of 5
    // reaches /r0 and a chain of 6 fails; with a limit of 0 a direct answer still works but the
    // first redirect is an error.
    const struct {
        int limit;
        int chain;
        bool ok;
    } cases[] = {{5, 5, true}, {5, 6, false}, {3, 4, false}, {0, 0, true}, {0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", chain " << c.chain);
        HttpAgentOptions options = server.agent_options();
        options.max_redirects = c.limit;
        HttpAgent agent(options);
        // One server serves all the cases and its record keeps growing, so the requests of a case
        // are counted as a difference.
        const std::size_t before = server.requests().size();
        const auto response = agent.get(server.url("/r" + std::to_string(c.chain)));
        if (c.ok) {
            ASSERT_TRUE(response) << response.error().text;
            EXPECT_EQ(response->url(), server.url("/r0"));
        } else {
            ASSERT_FALSE(response);
            EXPECT_EQ(response.error().kind, HttpErrorKind::Redirect);
            EXPECT_EQ(response.error().text, "too many redirects");
            // The first request is not a redirect, hence the one extra. With limit 3 and chain 4
            // the server sees /r4, /r3, /r2 and /r1, and the redirect from /r1 to /r0 is refused
            // without being requested.
            EXPECT_EQ(server.requests().size() - before, static_cast<std::size_t>(c.limit + 1));
        }
    }
}

TEST(HttpRedirect, RefusesTargetsItDoesNotFollow) {
    FakeHttpServer secure(tls_options());
    FakeHttpServer plain;
    // The plain server listens at the addresses used for the ftp and downgrade rows, so following
    // either of them would reach something that records it. The downgrade has a text of its own;
    // the others share one.
    const struct {
        const char* location;
        std::string target;
        const char* text;
    } cases[] = {
        {"file", "file:///etc/passwd", "invalid redirect"},
        {"ftp", "ftp://127.0.0.1:" + std::to_string(plain.port()) + "/", "invalid redirect"},
        {"credentials", "https://user:pw@127.0.0.1:" + std::to_string(secure.port()) + "/", "invalid redirect"},
        {"downgrade", plain.url("/"), "redirect from HTTPS to HTTP refused"},
    };
    HttpAgent agent(secure.agent_options());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        secure.on("/go", FakeHttpResponse::redirect(302, c.target));
        const auto response = agent.get(secure.url("/go"));
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, HttpErrorKind::Redirect);
        EXPECT_EQ(response.error().text, c.text);
    }
    // Refusing has to happen before the new request goes out; an error reported after contacting
    // the plain server would fail here.
    EXPECT_TRUE(plain.requests().empty());
}

TEST(HttpBody, LimitedReadsStopOneBytePastTheLimit) {
    // More than one 64 KiB piece. A longer body stalls right after the byte past the limit, so a reader that
    // wanted one byte more would sit out the read time-out.
    constexpr std::size_t kLimit = 200'000;
    // The three sizes surround the limit: 199,999 and 200,000 bytes arrive whole, and only the
    // body of 205,000 is truncated. A body of exactly the limit must not be, which is why the
    // reader has to look for one byte more.
    const struct {
        const char* name;
        std::size_t size;
        bool truncated;
    } cases[] = {
        {"shorter", kLimit - 1, false},
        {"exactly the limit", kLimit, false},
        {"longer", kLimit + 5000, true},
    };
    FakeHttpServer server;
    HttpAgentOptions options = server.agent_options();
    // This has to stay above the 2 s allowed per read further down; otherwise a reader stuck in
    // the stall could time out and still look quick enough.
    options.read_timeout = 3s;
    HttpAgent agent(options);
    for (const auto& c : cases) {
        FakeHttpResponse answer = FakeHttpResponse::text(pattern(c.size));
        if (c.truncated) {
            answer.cut = Cut::Stall;
            // The server goes quiet after 200,001 bytes: just enough to prove that the body is
            // longer than the limit.
            answer.cut_at = kLimit + 1;
        }
        server.on("/body", answer);
        // A truncated read still hands over everything up to the limit; the extra byte that proved
        // the overrun is not part of the result.
        const std::string expected = pattern(std::min(c.size, kLimit));
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (streamed ? ", streamed" : ", in memory"));
            auto response = agent.get(server.url("/body"));
            ASSERT_TRUE(response) << response.error().text;
            const auto start = Clock::now();
            std::string bytes;
            bool truncated = false;
            if (streamed) {
                std::size_t largest = 0;
                const auto body = response->stream(kLimit, [&](std::string_view piece) {
                    largest = std::max(largest, piece.size());
                    bytes.append(piece);
                    return true;
                });
                ASSERT_TRUE(body) << body.error().text;
                EXPECT_EQ(body->bytes, bytes.size());
                // Pieces of at most 65,536 bytes mean that 200,000 bytes take at least four calls,
                // so the sink is tested across piece borders.
                EXPECT_LE(largest, 64u * 1024);
                truncated = body->truncated;
            } else {
                auto body = response->read_limited(kLimit);
                ASSERT_TRUE(body) << body.error().text;
                bytes = std::move(body->bytes);
                truncated = body->truncated;
            }
            EXPECT_LT(Clock::now() - start, 2s);
            EXPECT_EQ(truncated, c.truncated);
            EXPECT_EQ(bytes, expected);
        }
    }
}

TEST(HttpBody, SinkThatSaysStopEndsTheStream) {
    FakeHttpServer server;
    server.on("/big", FakeHttpResponse::text(pattern(1 << 20)));
    HttpAgent agent(server.agent_options());
    auto response = agent.get(server.url("/big"));
    ASSERT_TRUE(response) << response.error().text;
    int calls = 0;
    // The limit equals the size of the body, so an early end can come only from the sink, which
    // returns true on its first call and false on its second.
    const auto body = response->stream(1 << 20, [&](std::string_view) { return ++calls < 2; });
    ASSERT_TRUE(body) << body.error().text;
    EXPECT_EQ(calls, 2);
    EXPECT_LT(body->bytes, std::uint64_t{1} << 20);
    // Truncated means that the limit cut the body short; a sink that stops by choice does not set
    // it.
    EXPECT_FALSE(body->truncated);
}

TEST(HttpBody, TextAndJsonAreCappedAtTenMebibytes) {
    FakeHttpServer server;
    HttpAgent agent(server.agent_options());
    // A Content-Length lets the size be known before the body is read, while a chunked body shows
    // its size only as it comes in. The cap has to hold both ways.
    for (const bool chunked : {false, true}) {
        for (const std::size_t size : {kMaxHttpTextBody, kMaxHttpTextBody + 1}) {
            SCOPED_TRACE(testing::Message() << size << (chunked ? " chunked" : " with length"));
            // A JSON string of `size` bytes in all.
            FakeHttpResponse answer = FakeHttpResponse::text("\"" + std::string(size - 2, 'a') + "\"");
            answer.chunked = chunked;
            answer.piece = chunked ? 1 << 20 : 0;
            server.on("/big", answer);

            auto response = agent.get(server.url("/big"));
            ASSERT_TRUE(response) << response.error().text;
            const auto text = response->read_text();
            if (size == kMaxHttpTextBody) {
                ASSERT_TRUE(text) << text.error().text;
                EXPECT_EQ(text->size(), size);
                continue;
            }
            ASSERT_FALSE(text);
            EXPECT_EQ(text.error().kind, HttpErrorKind::TooBig);
            EXPECT_EQ(text.error().text, "response too big for into_string");
            // Parsing ten mebibytes of JSON is slow in a debug build, so JSON is only checked over the cap.
            response = agent.get(server.url("/big"));
            ASSERT_TRUE(response) << response.error().text;
            // The oversized body is well-formed JSON, so this error can come only from its size.
            // The request is repeated because the text read above has already used the earlier
            // response.
            const auto json = response->read_json();
            ASSERT_FALSE(json);
            EXPECT_EQ(json.error().kind, HttpErrorKind::TooBig);
        }
    }
}

TEST(HttpBody, BodyThatIsNotJsonIsAnError) {
    FakeHttpServer server;
    HttpAgent agent(server.agent_options());
    // An unfinished array, a page that is not JSON, a string holding a byte that is not UTF-8, and
    // an empty body. The third differs from read_text, which replaces such a byte: read_json
    // refuses it.
    for (const char* body : {"[1, 2", "<html>", "\"\xFF\"", ""}) {
        SCOPED_TRACE(body);
        server.on("/j", FakeHttpResponse::text(body));
        auto response = agent.get(server.url("/j"));
        ASSERT_TRUE(response) << response.error().text;
        const auto json = response->read_json();
        ASSERT_FALSE(json);
        EXPECT_EQ(json.error().kind, HttpErrorKind::Json);
        EXPECT_EQ(json.error().text, "invalid JSON");
    }
}

TEST(HttpBody, ConnectionDroppedMidBodyIsAnError) {
    FakeHttpServer server;
    HttpAgent agent(server.agent_options());
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with length");
        FakeHttpResponse answer = FakeHttpResponse::text(pattern(1000));
        answer.chunked = chunked;
        answer.cut = Cut::Drop;
        // The headers and 10 of the 1000 bytes arrive before the connection drops. That is why get
        // succeeds below and the loss appears in read_text, which must not pass off the short body
        // as complete.
        answer.cut_at = 10;
        server.on("/cut", answer);
        auto response = agent.get(server.url("/cut"));
        ASSERT_TRUE(response) << response.error().text;
        const auto text = response->read_text();
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().kind, HttpErrorKind::Io);
        EXPECT_EQ(text.error().text, "connection lost");
    }
}

TEST(HttpTimeout, SilenceEndsAtTheReadTimeoutButASlowBodyDoesNot) {
    constexpr auto kReadTimeout = 300ms;
    FakeHttpResponse silent;
    silent.answer = false;
    FakeHttpResponse stalled = FakeHttpResponse::text(pattern(1000));
    stalled.cut = Cut::Stall;
    stalled.cut_at = 10;
    // About a second in all, no pause as long as the read time-out.
    FakeHttpResponse trickling = FakeHttpResponse::text(pattern(1000));
    // 1000 bytes in pieces of 100 make ten pieces with 100 ms pauses. The total is well past the
    // 300 ms time-out, so a limit on the whole transfer instead of on each silence would fail this
    // case.
    trickling.piece = 100;
    trickling.pause = 100ms;
    const struct {
        const char* name;
        FakeHttpResponse answer;
        bool times_out;
    } cases[] = {{"no answer", silent, true}, {"body stalls", stalled, true}, {"body trickles", trickling, false}};

    FakeHttpServer server;
    HttpAgentOptions options = server.agent_options();
    options.read_timeout = kReadTimeout;
    HttpAgent agent(options);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/slow", c.answer);
        const auto start = Clock::now();
        // Where the time-out strikes depends on the case: a silent server fails in get, a stalled
        // body in read_text. Folding both steps into one result lets all cases share the checks
        // below.
        const auto text = [&]() -> std::expected<std::string, HttpError> {
            auto response = agent.get(server.url("/slow"));
            if (!response) return std::unexpected(response.error());
            return response->read_text();
        }();
        const auto took = Clock::now() - start;
        if (!c.times_out) {
            ASSERT_TRUE(text) << text.error().text;
            EXPECT_EQ(*text, pattern(1000));
            continue;
        }
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().kind, HttpErrorKind::TimedOut);
        EXPECT_EQ(text.error().text, "read timed out");
        EXPECT_GE(took, kReadTimeout);
        // The margin is generous because this is wall-clock time and includes whatever delay a
        // busy machine adds.
        EXPECT_LT(took, kReadTimeout + 1s);
    }
}

TEST(HttpTimeout, TheRequestBoundEndsWhatTheReadTimeoutLetsThrough) {
    constexpr auto kBound = 1s;
    FakeHttpResponse silent;
    silent.answer = false;
    const auto trickling = [](std::chrono::milliseconds pause) {
        FakeHttpResponse answer = FakeHttpResponse::text(pattern(1000));
        // One byte per pause keeps the read time-out from firing: at 100 ms each, 1000 bytes would
        // take about 100 seconds, with data arriving all along.
        answer.piece = 1;
        answer.pause = pause;
        return answer;
    };
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"no answer", "/silent"},
        {"a byte every 100 ms", "/fast-trickle"},
        {"a byte every 10 s", "/slow"},
        {"a redirect that took most of the bound first", "/hop"},
    };
    FakeHttpServer server;
    server.on("/silent", silent);
    server.on("/fast-trickle", trickling(100ms));
    // Here the bound runs out during a single 10 s wait, so it has to interrupt a wait in
    // progress; checking it only when data arrives would be far too late.
    server.on("/slow", trickling(10s));
    server.on("/hop", [](const FakeHttpRequest&) {
        // The hop spends 700 ms of the 1 s bound. If the bound started over after the redirect,
        // the request would end at about 1.7 s, beyond the 1.5 s allowed below.
        std::this_thread::sleep_for(700ms);
        return FakeHttpResponse::redirect(302, "/fast-trickle");
    });
    HttpAgentOptions options = server.agent_options();
    // Longer than the longest pause used here, 10 s, so the read time-out cannot be what ends a
    // case.
    options.read_timeout = 15s;
    options.request_timeout = kBound;
    HttpAgent agent(options);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = Clock::now();
        const auto text = [&]() -> std::expected<std::string, HttpError> {
            auto response = agent.get(server.url(c.path));
            if (!response) return std::unexpected(response.error());
            return response->read_text();
        }();
        const auto took = Clock::now() - start;
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().kind, HttpErrorKind::TimedOut);
        EXPECT_EQ(text.error().text, "request timed out");
        EXPECT_GE(took, kBound);
        EXPECT_LT(took, kBound + 500ms);
    }
}

TEST(HttpConnect, FailuresCarryTheirTexts) {
    FakeHttpServer server;
    HttpAgent agent(server.agent_options());
    // The first row needs a port where nothing listens. The others must be turned down before
    // connecting: a line break in a value would start a header of its own, a header name may not
    // contain a space, and Content-Length is not left to the caller.
    const struct {
        std::string url;
        std::vector<HttpHeader> headers;
        HttpErrorKind kind;
        const char* text;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(test::unused_loopback_port()) + "/",
         {},
         HttpErrorKind::Connect,
         "connection refused"},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/", {}, HttpErrorKind::InvalidRequest, "invalid URL"},
        {server.url("/"), {{"X-Note", "a\r\nInjected: 1"}}, HttpErrorKind::InvalidRequest, "invalid header"},
        {server.url("/"), {{"Bad Name", "x"}}, HttpErrorKind::InvalidRequest, "invalid header"},
        {server.url("/"), {{"Content-Length", "0"}}, HttpErrorKind::InvalidRequest, "invalid header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto response = agent.get(c.url, c.headers);
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, c.kind);
        EXPECT_EQ(response.error().text, c.text);
    }
    // The invalid rows all name this server, so an empty record shows that they failed without a
    // request being sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpTls, VerifiesTheServerAgainstTheTrustedCertificates) {
    // The requests go to the address and not to localhost, so a certificate that names only
    // localhost fails although its CA is trusted. Chain and name problems have separate texts.
    const struct {
        const char* name;
        std::vector<std::string> cert_names;
        bool trust_test_ca;
        const char* error;  // nothing for a working request
    } cases[] = {
        {"test CA trusted", {"localhost", "127.0.0.1"}, true, nullptr},
        {"system certificates only", {"localhost", "127.0.0.1"}, false, "certificate verify failed"},
        {"certificate for another host", {"localhost"}, true, "certificate name mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The names are part of the certificate, so each case needs a server of its own.
        FakeHttpServer server(tls_options(c.cert_names));
        server.on("/", FakeHttpResponse::text("over TLS"));
        HttpAgentOptions options = server.agent_options();
        // The server's options name its test CA as an extra file; clearing that leaves the
        // system's certificates, which did not sign this one.
        if (!c.trust_test_ca) options.extra_ca_file.clear();
        HttpAgent agent(options);
        auto response = agent.get(server.url());
        if (c.error != nullptr) {
            ASSERT_FALSE(response);
            EXPECT_EQ(response.error().kind, HttpErrorKind::Tls);
            EXPECT_EQ(response.error().text, c.error);
            // The handshake fails before HTTP begins, so no path, header or cookie has been sent
            // to a server that could not be verified.
            EXPECT_TRUE(server.requests().empty());
            continue;
        }
        ASSERT_TRUE(response) << response.error().text;
        EXPECT_EQ(response->read_text().value_or(""), "over TLS");
    }
}

TEST(HttpAgent, ReusesItsConnectionAndGetsOverAnAbandonedBody) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        FakeHttpServer server(tls ? tls_options() : test::FakeHttpServerOptions{});
        server.on("/small", FakeHttpResponse::text("ok"));
        server.on("/big", FakeHttpResponse::text(pattern(4 << 20)));
        HttpAgent agent(server.agent_options());
        for (int i = 0; i < 3; ++i) {
            auto response = agent.get(server.url("/small"));
            ASSERT_TRUE(response) << response.error().text;
            EXPECT_EQ(response->read_text().value_or(""), "ok");
        }
        // Three requests on one connection: once a body has been read to its end, the connection
        // can carry the next request.
        EXPECT_EQ(server.connections(), 1u);
        {
            // The response lives in a block of its own, so it is destroyed with nearly all of its
            // 4 MiB unread before the next request starts. How many connections that takes is left
            // open; what counts is that the leftover bytes do not end up in the next answer.
            auto big = agent.get(server.url("/big"));
            ASSERT_TRUE(big) << big.error().text;
            const auto part = big->read_limited(10);
            ASSERT_TRUE(part) << part.error().text;
            EXPECT_TRUE(part->truncated);
        }
        auto after = agent.get(server.url("/small"));
        ASSERT_TRUE(after) << after.error().text;
        EXPECT_EQ(after->read_text().value_or(""), "ok");
    }
}

// Each request asks for its connection to be closed, so every one needs a new TLS connection. Connections after the
// first may reuse what earlier ones set up (a parsed CA store, a TLS session), which must never widen the trust of
// an agent: resuming a session skips the certificate check, so one made under another agent's CA must not be used.
TEST(HttpTls, NewConnectionsTrustOnlyTheirAgentsCertificates) {
    FakeHttpServer server(tls_options());
    server.on("/", FakeHttpResponse::text("over TLS"));
    FakeHttpServer other(tls_options());  // signed by a CA of its own
    const std::vector<HttpHeader> close{{"Connection", "close"}};

    // This agent stays alive through the whole test, so whatever it has set up is still around
    // when the other agents make their attempts.
    HttpAgent trusting(server.agent_options());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto response = trusting.get(server.url(), close);
        ASSERT_TRUE(response) << response.error().text;
        EXPECT_EQ(response->read_text().value_or(""), "over TLS");
    }
    // One connection per request proves that the close header worked; with a reused connection the
    // test would not exercise new handshakes.
    EXPECT_EQ(server.connections(), 4u);

    HttpAgentOptions system_only = server.agent_options();
    system_only.extra_ca_file.clear();
    const struct {
        const char* name;
        HttpAgentOptions options;
        const char* error;  // nothing for a working request
    } cases[] = {
        {"another agent with the same CA", server.agent_options(), nullptr},
        {"an agent trusting another CA", other.agent_options(), "certificate verify failed"},
        {"an agent trusting the system only", system_only, "certificate verify failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpAgent agent(c.options);
        // The second attempt covers anything the agent may have kept from the first, so a refusal
        // has to be repeated and a success has to hold.
        for (int i = 0; i < 2; ++i) {
            auto response = agent.get(server.url(), close);
            if (c.error != nullptr) {
                ASSERT_FALSE(response);
                EXPECT_EQ(response.error().kind, HttpErrorKind::Tls);
                EXPECT_EQ(response.error().text, c.error);
                continue;
            }
            ASSERT_TRUE(response) << response.error().text;
            EXPECT_EQ(response->read_text().value_or(""), "over TLS");
        }
    }
    // The trusting agent still gets through once the others were refused.
    auto again = trusting.get(server.url(), close);
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(again->read_text().value_or(""), "over TLS");
    // Four requests from the first loop, two from the agent with the same CA and this last one
    // make seven; the four refused attempts left no request behind.
    EXPECT_EQ(server.requests().size(), 7u);
}

}  // namespace
}  // namespace vc::platform
