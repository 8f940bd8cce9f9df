/*
 * Runs run_youtube_connection against a local TLS fake of the web origin and checks the requests
 * it makes, the events it sends and the result it ends with. The fixture hands out a scripted list
 * of poll answers, one per poll, and supplies the session's clock. Sessions that have to wait run
 * on a second thread: a test starts one, waits with polled() until it sits between two polls, and
 * moves clock_ms to make the next poll due. Attempts that end unaided run on the test's own
 * thread.
 */
#include "net/youtube/youtube_session.h"

#include "net/youtube/youtube_http.h"

#include "support/linux/fake_http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vc::net::youtube {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::FakeHttpRequest;
using test::FakeHttpResponse;
using test::FakeHttpServer;

constexpr const char* kPollTarget = "/youtubei/v1/live_chat/get_live_chat?prettyPrint=false";

// The session takes the video id from this canonical link. The quote before the closing
// parenthesis belongs to the HTML, so canonical goes in bare and must hold no quote of its own.
std::string live_page(const std::string& canonical) {
    return R"(<!DOCTYPE html><html><head><link rel="canonical" href=")" + canonical + R"("><meta name="x">)";
}

// The token stands under invalidationContinuationData here, while poll_answer() uses
// timedContinuationData, so a run of two polls reads both kinds. version is what the session has
// to repeat in its polls.
std::string chat_page(const std::string& token, const std::string& version) {
    return R"(<script>var ytcfg = {"INNERTUBE_CONTEXT_CLIENT_NAME":1,"clientVersion":")" + version +
           R"(","hl":"en"};</script><script>window["ytInitialData"] = {"contents":{"liveChatRenderer":)"
           R"({"continuations":[{"invalidationContinuationData":{"continuation":")" +
           token + R"(","timeoutMs":10000}}]}}};</script>)";
}

std::string text_item(const std::string& id, const std::string& text) {
    return R"({"addChatItemAction":{"item":{"liveChatTextMessageRenderer":{"id":")" + id +
           R"(","authorName":{"simpleText":"@Viewer"},"message":{"runs":[{"text":")" + text + R"("}]}}}}})";
}

std::string deletion(const std::string& id) {
    return R"({"markChatItemAsDeletedAction":{"targetItemId":")" + id + R"("}})";
}

// A poll answer holding `actions` (JSON texts), with a timed continuation and the given timeoutMs text.
std::string poll_answer(const std::vector<std::string>& actions, const std::string& token = "next",
                        const std::string& timeout = "1000") {
    std::string joined;
    for (const std::string& action : actions) joined += (joined.empty() ? "" : ",") + action;
    return R"({"responseContext":{},"continuationContents":{"liveChatContinuation":{"continuations":)"
           R"([{"timedContinuationData":{"continuation":")" +
           token + R"(","timeoutMs":)" + timeout + R"(}}],"actions":[)" + joined + "]}}}";
}

std::vector<std::string> numbered_items(const std::string& prefix, int count) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) items.push_back(text_item(prefix + std::to_string(i), prefix + std::to_string(i)));
    return items;
}

// A session against a TLS fake of the web origin, on a thread of its own, with a clock the test moves.
class YoutubeSession : public ::testing::Test {
protected:
    YoutubeSession() : server_(test::FakeHttpServerOptions{.tls = true}) {
        endpoints.youtube_origin = server_.url("");
        endpoints.extra_ca_file = server_.ca_file();
        // This clock stands still until a test moves clock_ms, so the waits between polls never
        // pass by themselves. Counting the reads lets polled() tell that the session has gone back
        // to waiting.
        endpoints.session_clock = [this] {
            ++clock_reads_;
            return start_ + std::chrono::milliseconds(clock_ms.load());
        };
        server_.on("/youtubei/v1/live_chat/get_live_chat", [this](const FakeHttpRequest&) {
            std::lock_guard lock(polls_mutex_);
            // Once the script has run out, the chat has ended.
            if (polls_served_ >= polls_.size()) return FakeHttpResponse::text(R"({"responseContext":{}})");
            // Answers past the end of the script are not counted, so polls_served_ never exceeds
            // the length of polls_. To catch a poll that comes too early, a script needs one
            // answer more than the count waited for.
            return FakeHttpResponse::text(polls_[polls_served_++]);
        });
    }
    ~YoutubeSession() override {
        // Also reached when an ASSERT leaves a test with the session still running. The thread
        // uses the fixture's members, and destroying a joinable std::thread ends the process, so
        // it is stopped and joined first.
        stop->store(true);
        if (thread_.joinable()) thread_.join();
    }

    // A video link, so the session goes straight to the chat page.
    void serve_chat(std::vector<std::string> polls) {
        server_.on("/live_chat", FakeHttpResponse::text(chat_page("first", "2.20250101.01.00")));
        std::lock_guard lock(polls_mutex_);
        polls_ = std::move(polls);
        polls_served_ = 0;
    }

    void start(std::string input = "https://youtu.be/abcdefghijk") {
        thread_ = std::thread([this, input = std::move(input)] {
            SourceEvents events(sender_, ChatSource::YouTube, 5, stop);
            result = run_youtube_connection(endpoints, input, events, *stop);
            // Set after result, so a test that has seen ended may read result without joining
            // first.
            ended.store(true);
        });
    }

    // One attempt run to its end on the test's thread.
    ConnectionResult run(const std::string& input) {
        // Nothing moves clock_ms while this runs, so the input must lead to an attempt that ends
        // without waiting for a further poll; otherwise the test hangs.
        SourceEvents events(sender_, ChatSource::YouTube, 5, stop);
        return run_youtube_connection(endpoints, input, events, *stop);
    }

    bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
        const auto end = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    std::size_t polls_served() {
        std::lock_guard lock(polls_mutex_);
        return polls_served_;
    }

    // Waits until `count` polls have been answered and the session has read the test's clock since, which it does
    // only once it has handled the answer and is waiting; a moment more shows whether it polls again too early.
    bool polled(std::size_t count) {
        if (!wait_for([&] { return polls_served() >= count; })) return false;
        // Taken after the answer was served and after the test last moved clock_ms, so a higher
        // count proves a read of the clock at its present value.
        const std::size_t reads = clock_reads_.load();
        if (!wait_for([&] { return clock_reads_.load() > reads; })) return false;
        std::this_thread::sleep_for(100ms);
        return polls_served() == count;
    }

    // The events sent so far, as short texts.
    std::vector<std::string> events_sent() {
        std::vector<std::string> out;
        while (auto e = receiver_.try_receive()) {
            EXPECT_EQ(e->generation, 5u);
            std::visit(
                [&]<class E>(const E& ev) {
                    if constexpr (std::is_same_v<E, event::Status>) {
                        EXPECT_EQ(ev.source, ChatSource::YouTube);
                        out.push_back(std::holds_alternative<SourceConnected>(ev.state) ? "connected" : "status");
                    } else if constexpr (std::is_same_v<E, event::Message>) {
                        EXPECT_EQ(ev.message.platform, kPlatformYouTube);
                        out.push_back(ev.message.id);
                    } else if constexpr (std::is_same_v<E, event::DeleteMessage>) {
                        EXPECT_EQ(ev.source, ChatSource::YouTube);
                        out.push_back("delete " + ev.id);
                    } else {
                        // Kinds that no test expects still leave a text, so they make a comparison
                        // fail instead of vanishing.
                        out.push_back("other");
                    }
                },
                e->kind);
        }
        return out;
    }

    bool ends_within(std::chrono::milliseconds limit) {
        return wait_for([&] { return ended.load(); }, limit);
    }

    FakeHttpServer server_;
    SourceEndpoints endpoints;
    std::atomic<std::int64_t> clock_ms{0};
    Clock::time_point start_ = Clock::now();
    // The session's thread reads this pointer through the fixture, so it may be replaced only
    // after that thread has been joined.
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::pair<Channel<ChatEvent>::Sender, Channel<ChatEvent>::Receiver> channel_ = Channel<ChatEvent>::make();
    Channel<ChatEvent>::Sender& sender_ = channel_.first;
    Channel<ChatEvent>::Receiver& receiver_ = channel_.second;
    std::optional<ConnectionResult> result;
    std::atomic<bool> ended{false};
    std::thread thread_;

private:
    std::atomic<std::size_t> clock_reads_{0};
    std::mutex polls_mutex_;
    std::vector<std::string> polls_;
    std::size_t polls_served_ = 0;
};

// The link carries blanks and a query, yet the page asked for is /@somebody/live. The chat page
// hands out the token first, the first answer hands out second, and the poll that would carry
// third is never due.
TEST_F(YoutubeSession, PagesAreFetchedAsABrowserAndPollsPostTheExactBody) {
    server_.on("/@somebody/live", FakeHttpResponse::text(live_page("https://www.youtube.com/watch?v=dQw4w9WgXcQ")));
    serve_chat({poll_answer({text_item("m1", "hi")}, "second", "1000"), poll_answer({}, "third", "1000")});
    start("  https://www.youtube.com/@somebody?si=x ");
    ASSERT_TRUE(polled(1));
    // The first answer asked for 1000 ms and was handled at clock 0, so the second poll falls due
    // exactly here.
    clock_ms = 1000;
    ASSERT_TRUE(polled(2));
    stop->store(true);
    ASSERT_TRUE(ends_within(2s));
    ASSERT_TRUE(result && result->has_value());
    // An answer with a chat continuation sends connected, even the second one, which has no
    // messages.
    EXPECT_EQ(events_sent(), (std::vector<std::string>{"connected", "m1", "connected"}));

    const std::vector<FakeHttpRequest> requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].target, "/@somebody/live");
    EXPECT_EQ(requests[1].target, "/live_chat?is_popout=1&v=dQw4w9WgXcQ");
    for (const FakeHttpRequest& request : requests) {
        EXPECT_EQ(request.header("User-Agent"), std::string(kBrowserUserAgent)) << request.target;
    }
    for (const FakeHttpRequest& page : {requests[0], requests[1]}) {
        EXPECT_EQ(page.method, "GET");
        EXPECT_EQ(page.header("Accept-Language"), "en-US,en;q=0.9");
        EXPECT_EQ(page.header("Cookie"), "SOCS=CAI; CONSENT=YES+1");
    }
    // Compared as text, so the order of keys and the absence of blanks count too. The version is
    // the one given to chat_page().
    const std::string client = R"({"context":{"client":{"clientName":"WEB","clientVersion":"2.20250101.01.00",)"
                               R"("hl":"en"}},"continuation":")";
    for (const auto& [poll, token] : {std::pair{requests[2], "first"}, std::pair{requests[3], "second"}}) {
        EXPECT_EQ(poll.method, "POST");
        EXPECT_EQ(poll.target, kPollTarget);
        EXPECT_EQ(poll.header("Content-Type"), "application/json");
        EXPECT_EQ(poll.header("Cookie"), std::nullopt);
        EXPECT_EQ(poll.header("Accept-Language"), std::nullopt);
        EXPECT_EQ(poll.body, client + token + "\"}");
    }
}

TEST_F(YoutubeSession, AVideoLinkGoesStraightToTheChatPageAndAMissingVersionHasAFallback) {
    server_.on("/live_chat", FakeHttpResponse::text(R"({"continuation":"tok"})"));
    // No script was set, so the first poll gets the answer without continuationContents, which
    // ends the chat.
    EXPECT_EQ(run("https://youtu.be/abcdefghijk"), std::unexpected(std::string("chat ended")));
    const std::vector<FakeHttpRequest> requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/live_chat?is_popout=1&v=abcdefghijk");
    EXPECT_NE(requests[1].body.find(R"("clientVersion":"2.20261210.10.00")"), std::string::npos) << requests[1].body;
    EXPECT_EQ(events_sent(), std::vector<std::string>{}) << "no chat continuation, no Connected";
}

TEST_F(YoutubeSession, AttemptsEndWithTheTextOfWhatFailed) {
    const std::string origin = server_.url("");
    server_.on("/@live/live", FakeHttpResponse::text(live_page("https://www.youtube.com/watch?v=abcdefghijk")));
    server_.on("/@nolink/live", FakeHttpResponse::text("<html><head></head></html>"));
    server_.on("/@home/live", FakeHttpResponse::text(live_page("https://www.youtube.com/@home")));
    server_.on("/@badid/live", FakeHttpResponse::text(live_page("https://www.youtube.com/watch?v=abc*efghijk")));
    server_.on("/@moved/live", FakeHttpResponse::redirect(302, "/gone"));
    server_.on("/@huge/live", FakeHttpResponse::text(std::string(platform::kMaxHttpTextBody + 1, 'x')));
    server_.on("/channel/UC0123456789abcdefghijkl/live",
               FakeHttpResponse::text(live_page("https://www.youtube.com/watch?v=chanvideo01")));
    // The video id is cut from behind the last equals sign and reused as the continuation token,
    // so the poll handler can tell the cases apart by searching the body. For @live the canonical
    // link gives abcdefghijk, which matches none of the tokens and gets the last answer.
    server_.on("/live_chat", [](const FakeHttpRequest& request) {
        const std::string video = request.target.substr(request.target.rfind('=') + 1);
        if (video == "nochatvideo") return FakeHttpResponse::text(R"({"clientVersion":"1"})");
        if (video == "chatfails00") return FakeHttpResponse::text("down", 503);
        return FakeHttpResponse::text(chat_page(video, "2.1"));
    });
    server_.on("/youtubei/v1/live_chat/get_live_chat", [](const FakeHttpRequest& request) {
        const auto has = [&](const char* token) { return request.body.find(token) != std::string::npos; };
        if (has("chanvideo01")) return FakeHttpResponse::text("<html>not json</html>");
        if (has("pollfails00")) return FakeHttpResponse::text("busy", 500);
        // The continuation list is empty but its parent is an object, so connected goes out before
        // the attempt ends. In the last answer the parent is a string, and the same error comes
        // without connected.
        if (has("nocontinue0")) return FakeHttpResponse::text(R"({"continuationContents":{"liveChatContinuation":)"
                                                              R"({"continuations":[],"actions":[]}}})");
        return FakeHttpResponse::text(R"({"continuationContents":{"liveChatContinuation":"ended"}})");
    });

    struct Case {
        const char* input;
        std::string error;
        std::vector<std::string> events;
    };
    // Inputs of eleven characters are taken as video ids and skip the live page; the one starting
    // with UC is looked up as a channel. When a redirect ends in an error, the text names the
    // final address first and the requested one after it.
    const Case cases[] = {
        {"@nolink", "offline", {}},
        {"@home", "offline", {}},
        {"@badid", "offline", {}},
        {"@nobody", origin + "/@nobody/live: status code 404", {}},
        {"@moved", origin + "/gone: status code 404 (redirected from " + origin + "/@moved/live)", {}},
        {"@huge", "response too big for into_string", {}},
        {"nochatvideo", "no chat", {}},
        {"chatfails00", origin + "/live_chat?is_popout=1&v=chatfails00: status code 503", {}},
        {"UC0123456789abcdefghijkl", "invalid JSON", {}},
        {"pollfails00", origin + std::string(kPollTarget) + ": status code 500", {}},
        {"nocontinue0", "chat ended", {"connected"}},
        {"@live", "chat ended", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.input), std::unexpected(c.error)) << c.input;
        EXPECT_EQ(events_sent(), c.events) << c.input;
    }
}

TEST_F(YoutubeSession, TheFirstAnswerShowsOnlyItsLastTenMessages) {
    serve_chat({poll_answer(numbered_items("a", 25)), poll_answer(numbered_items("b", 25))});
    start();
    ASSERT_TRUE(polled(1));
    clock_ms = 1000;
    ASSERT_TRUE(polled(2));
    std::vector<std::string> expected{"connected"};
    // Of a0 to a24 the first answer keeps the last ten, a15 to a24; the second answer shows its
    // full 25.
    for (int i = 15; i < 25; ++i) expected.push_back("a" + std::to_string(i));
    expected.push_back("connected");
    for (int i = 0; i < 25; ++i) expected.push_back("b" + std::to_string(i));
    EXPECT_EQ(events_sent(), expected);
}

TEST_F(YoutubeSession, DeletionsGoOutBeforeTheMessagesOfTheirAnswer) {
    // Two keys in one action: the renderer gives no message, but the deletion beside it still has
    // to go out.
    const std::string unknown = R"({"addChatItemAction":{"item":{"liveChatPlaceholderItemRenderer":{"id":"p"}}},)"
                                R"("markChatItemAsDeletedAction":{"targetItemId":"gone2"}})";
    serve_chat({poll_answer({text_item("m1", "one"), deletion("gone1"), "{}", R"({"unknownAction":{}})",
                             text_item("m2", "two"), unknown, R"({"markChatItemAsDeletedAction":{"targetItemId":7}})"})});
    start();
    ASSERT_TRUE(polled(1));
    // m1 stands before gone1 in the answer, yet both deletions come first, and the order within
    // each group is kept. The empty action, the unknown one and the numeric targetItemId leave no
    // event and do not stop the rest.
    EXPECT_EQ(events_sent(), (std::vector<std::string>{"connected", "delete gone1", "delete gone2", "m1", "m2"}));
}

TEST_F(YoutubeSession, TheServiceWaitIsHeldWithinOneToFiveSeconds) {
    // One session after the other on the same fake, each waiting on the test's clock.
    const std::pair<const char*, std::int64_t> cases[] = {{"300", 1000}, {"9000", 5000}, {"-5", 2000}, {"1.5", 2000}};
    for (const auto& [timeout, wait] : cases) {
        SCOPED_TRACE(timeout);
        // The clock goes on from where the last case left it.
        const std::int64_t from = clock_ms.load();
        serve_chat({poll_answer({}, "next", timeout), poll_answer({})});
        start();
        ASSERT_TRUE(polled(1));
        clock_ms = from + wait - 1;
        ASSERT_TRUE(polled(1)) << "polled too early";
        clock_ms = from + wait;
        ASSERT_TRUE(polled(2));
        stop->store(true);
        ASSERT_TRUE(ends_within(2s));
        // Joined before the flag is replaced, and before start() assigns thread_ again, which must
        // not be joinable then. ended goes back to false, or ends_within() would return at once
        // for the next case.
        thread_.join();
        stop = std::make_shared<std::atomic<bool>>(false);
        ended = false;
        (void)events_sent();
    }
}

TEST_F(YoutubeSession, AStopDuringTheWaitEndsTheAttemptAtOnce) {
    // clock_ms never moves here, so the wait of 5000 ms cannot run out and only the stop can end
    // it.
    serve_chat({poll_answer({text_item("m1", "hi")}, "next", "5000")});
    start();
    ASSERT_TRUE(polled(1));
    const auto stopped_at = Clock::now();
    stop->store(true);
    ASSERT_TRUE(ends_within(1s));
    EXPECT_LT(Clock::now() - stopped_at, 500ms);
    thread_.join();
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ(polls_served(), 1u);
    EXPECT_EQ(events_sent(), (std::vector<std::string>{"connected", "m1"}));
}

}  // namespace
}  // namespace vc::net::youtube
