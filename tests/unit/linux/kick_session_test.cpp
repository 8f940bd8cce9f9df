/*
 * Tests a Kick chat connection from channel lookup to shutdown, with local fakes for the site, the
 * chat socket and curl. The fixture runs the session on its own thread; the test acts as the
 * server, sending frames and reading what the session replies, and takes the resulting chat events
 * from a queue as short strings. The session reports its outcome through a shared result and flag,
 * and is told to end through a shared stop flag. Session time comes from a counter the test sets,
 * while waiting for frames and events uses real time. Three tests without the fixture cover the
 * client id, the credentials and curl's output directly.
 */
#include "net/kick/kick_credentials.h"
#include "net/kick/kick_lookup.h"
#include "net/kick/kick_session.h"

#include "support/linux/fake_http_server.h"
#include "support/linux/fake_ws_server.h"

#include "support/session_thread_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

namespace vc::net::kick {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The session has to produce this query exactly, since tests compare it as part of the whole
// request line.
constexpr const char* kPusherQuery = "?protocol=7&client=js&version=8.4.0&flash=false";
// The three ids differ, so using one in place of another shows: 668 goes into the credentials
// request, 90 into the user id event and 678 into the subscription.
constexpr const char* kChannelJson = R"({"id":668,"user_id":90,"slug":"some_channel","chatroom":{"id":678}})";

// The next text frame the session sent; nothing when none came in time.
std::optional<std::string> next_text(test::FakeWsConnection& peer, std::chrono::milliseconds timeout = 5s) {
    // Frames of other kinds, such as pings, are skipped. Each read gets the full time-out again,
    // so with many such frames the total wait can exceed it.
    while (auto frame = peer.read_frame(timeout)) {
        if (frame->opcode == test::ws_op::text) return frame->payload;
    }
    return std::nullopt;
}

// Compared as text and not as parsed JSON, so the order of the keys counts as well.
std::string subscribe_text(std::string_view chatroom) {
    return R"({"event":"pusher:subscribe","data":{"auth":"","channel":"chatrooms.)" + std::string(chatroom) +
           R"(.v2"}})";
}

// A Pusher frame whose data is a JSON text, as the service sends its app events.
std::string app_event(std::string_view name, std::string_view data_json) {
    // The data is stored as a string, so dumping the frame escapes it, and the session has to
    // parse twice: first the frame, then the text inside data. Backslashes in the event name are
    // escaped here too, so callers pass it with single ones.
    nlohmann::json frame;
    frame["event"] = name;
    frame["data"] = data_json;
    return frame.dump();
}

// A scripted curl: records what it was asked and answers the same each time.
struct FakeCurl {
    // The runner is called on the session's thread while the object belongs to the test's thread.
    std::mutex mutex;
    std::vector<platform::ChildProcessRequest> requests;
    // Starts out as a failure, so a test that does not script curl gets an error instead of a
    // made-up lookup if the session calls it.
    platform::ChildProcessResult answer = std::unexpected(platform::ChildProcessError{
        platform::ChildProcessErrorKind::CannotStart, "curl was not expected"});

    // The returned function keeps a pointer to this object, which therefore must outlive the
    // session and must not be moved.
    platform::ChildProcessRunner runner() {
        return [this](const platform::ChildProcessRequest& request) {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            return answer;
        };
    }
    static platform::ChildProcessResult printed(std::string output, int exit_code = 0) {
        platform::ChildProcessOutput out;
        out.exit_code = exit_code;
        out.output = std::move(output);
        return out;
    }
};

// One connection run on its own thread against a fake channel API, a fake WebSocket server and a scripted curl,
// with a clock the test moves. The socket template puts the cluster into the path, where the fake can see it.
class KickSessionTest : public ::testing::Test, protected test::SessionThreadState {
protected:
    // The lookup and the API share one HTTP server, and the paths tell them apart. The braces in
    // the socket template are where the cluster goes: eu1 makes the path start with /eu1.
    KickSessionTest() {
        endpoints.kick_site = http_.url("");
        endpoints.kick_api = http_.url("");
        endpoints.pusher_socket = ws_.url("/{}");
        endpoints.websocket = ws_.client_options();
        endpoints.kick_files = "https://files.test";
        endpoints.run_curl = curl_.runner();
        // Runs on the session's thread each time the session asks for the time, so storing a new
        // number in clock_seconds moves that time without any waiting.
        endpoints.session_clock = [this] { return start_ + std::chrono::seconds(clock_seconds.load()); };
    }
    // Stop has to come before join, or a session that is still running would hold up the join.
    // Joining here, ahead of the members' own destruction, keeps the servers and endpoints alive
    // as long as the thread uses them; destroying a thread still joinable would also end the
    // program.
    ~KickSessionTest() override {
        stop->store(true);
        if (thread_.joinable()) thread_.join();
    }

    void start(std::string channel = "some_channel") {
        // The channel is captured by value because the parameter is gone before the thread
        // finishes. The 5 is the generation that events_sent expects on every event.
        thread_ = std::thread([this, channel] {
            SourceEvents events(sender_, ChatSource::Kick, 5, stop);
            result = run_kick_connection(endpoints, channel, events, *stop);
            // Set after the result is stored, so a test that has seen the flag can read the
            // result.
            ended.store(true);
        });
    }

    // Starts the session and reads its subscription.
    std::unique_ptr<test::FakeWsConnection> start_subscribed(std::string channel = "some_channel") {
        // Returns null when no connection arrives; a connection without a text frame still counts
        // and leaves the subscription empty. The caller must keep the returned peer, as it is the
        // server's end of the socket.
        start(std::move(channel));
        auto peer = ws_.next_connection();
        if (!peer) return nullptr;
        subscription = next_text(*peer).value_or("");
        return peer;
    }

    bool ends_within(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!ended.load() && Clock::now() < end) std::this_thread::sleep_for(10ms);
        // Joining here frees thread_ for another start within the same test. After a true result
        // the thread is no longer joinable, so call this again only once a new session has
        // started.
        if (ended.load()) thread_.join();
        return ended.load();
    }

    // The placeholder covers both a session that has not finished and one that ended without an
    // error.
    std::string error_text() { return result && !result->has_value() ? result->error() : "<no error>"; }

    // The events sent so far as short texts, waiting up to 5 s for at least `count`.
    std::vector<std::string> events_sent(std::size_t count) {
        const auto end = Clock::now() + 5s;
        while (true) {
            // Takes all that is queued before checking the count, so surplus events are returned
            // too and make an exact comparison fail.
            while (auto e = receiver_.try_receive()) {
                EXPECT_EQ(e->generation, 5u);
                seen_.push_back(describe(e->kind));
            }
            // A count of 0 is met at once: the call returns what is already queued without
            // waiting, which suits tests whose session has ended.
            if (seen_.size() >= count || Clock::now() >= end) break;
            std::this_thread::sleep_for(5ms);
        }
        // Handing over the list empties it, so the next call reports only later events.
        return std::exchange(seen_, {});
    }

    static std::string describe(const ChatEventKind& kind) {
        return std::visit(
            []<class E>(const E& ev) -> std::string {
                // The visitor is compiled once per event type; if constexpr drops the other
                // branches, which would not compile because they use fields this type lacks.
                if constexpr (std::is_same_v<E, event::Status>) {
                    return std::holds_alternative<SourceConnected>(ev.state) ? "connected" : "status";
                } else if constexpr (std::is_same_v<E, event::KickUserId>) {
                    return "user " + ev.user_id;
                } else if constexpr (std::is_same_v<E, event::Message>) {
                    std::string text = "message " + ev.message.login + ":";
                    // Parts are joined in order, with an emote shown as its address in angle
                    // brackets, so one string checks both the splitting and the emote link.
                    for (const auto& part : ev.message.parts) {
                        if (const auto* t = std::get_if<TextPart>(&part)) text += t->text;
                        else text += "<" + std::get<EmotePart>(part).url + ">";
                    }
                    return text;
                } else if constexpr (std::is_same_v<E, event::DeleteMessage>) {
                    // An event of another source gets a suffix, so a wrong source fails the
                    // comparison without a check of its own.
                    return "delete " + ev.id + (ev.source == ChatSource::Kick ? "" : " elsewhere");
                } else if constexpr (std::is_same_v<E, event::ClearUser>) {
                    return "clear " + ev.login + (ev.source == ChatSource::Kick ? "" : " elsewhere");
                } else if constexpr (std::is_same_v<E, event::ClearPlatform>) {
                    return ev.source == ChatSource::Kick ? "clear all" : "clear elsewhere";
                } else {
                    return "other";
                }
            },
            kind);
    }

    test::FakeHttpServer http_;
    test::FakeWsServer ws_;
    FakeCurl curl_;
    SourceEndpoints endpoints;
    std::vector<std::string> seen_;
    std::string subscription;
    std::thread thread_;
};

// The third group must begin with 4 and the fourth with a, whatever the input. With all zeros
// those two digits are the only ones that are not zero, and the last row feeds in the largest
// values.
TEST(KickClientId, MixesTimeProcessAndChannelIntoTheFixedForm) {
    EXPECT_EQ(kick_client_id(0, 0, 0), "00000000-0000-4000-a000-000000000000");
    EXPECT_EQ(kick_client_id(0x0123456789ABCDEF, 4242, 668), "b21c46d8-c997-4e15-a095-73e0fe996cfa");
    EXPECT_EQ(kick_client_id(~0ull, 0xFFFFFFFF, ~0ull), "1eecfda4-7f4a-4c14-af58-476d1ce4e5b8");
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-a[0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(kick_client_id(utc_nanoseconds_now(), 1, 2), form));
}

TEST(KickCredentials, OnlyAUsablePusherEntryReplacesTheBuiltInOnes) {
    const auto read = [](const char* json) { return credentials_from_json(nlohmann::json::parse(json)); };
    // Entries are tried in order and the first usable one wins, so "late" is not reached. Passed
    // over are a provider in another case, a key that is a number, a cluster with a dot and a
    // slash, and an entry that is no object. The cluster becomes part of the socket's address,
    // hence the limit on its characters.
    const auto found = read(R"({"data":{"connections":[
        {"provider":"Pusher","credentials":{"app_key":"a","cluster":"c1"}},
        {"provider":"pusher","credentials":{"app_key":1,"cluster":"c2"}},
        {"provider":"pusher","credentials":{"app_key":"b","cluster":"evil.example/x"}},
        "pusher",
        {"provider":"pusher","credentials":{"app_key":"key","cluster":"eu-1"}},
        {"provider":"pusher","credentials":{"app_key":"late","cluster":"c3"}}]}})");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->app_key, "key");
    EXPECT_EQ(found->cluster, "eu-1");
    // A connections value that is not a list, one outside data, a top level that is an array, and
    // an entry without a cluster: all give no result instead of an exception, so the caller can
    // keep the built-in values.
    for (const char* json : {R"({"data":{"connections":{"provider":"pusher"}}})", R"({"connections":[]})", "[]",
                             R"({"data":{"connections":[{"provider":"pusher","credentials":{"app_key":"k"}}]}})"}) {
        EXPECT_FALSE(read(json)) << json;
    }
}

TEST_F(KickSessionTest, LooksUpTheChannelAsksForCredentialsAndSubscribes) {
    http_.on("/api/v2/channels/some_channel", test::FakeHttpResponse::text(kChannelJson));
    http_.on("/api/v1/realtime/channels/668/chat/connection",
             test::FakeHttpResponse::text(R"({"data":{"connections":[
                 {"provider":"other","credentials":{"app_key":"no","cluster":"no"}},
                 {"provider":"pusher","credentials":{"app_key":"k3y","cluster":"eu1"}}]}})"));
    // Returns once the subscription has been read, by which time both HTTP requests are finished;
    // their record can be examined without further waiting.
    auto peer = start_subscribed();
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->request().request_line, std::string("GET /eu1/app/k3y") + kPusherQuery + " HTTP/1.1");
    EXPECT_EQ(subscription, subscribe_text("678"));

    const auto requests = http_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].header("User-Agent"),
              "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 "
              "Safari/537.36");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    // The id changes from run to run, so the body is matched by form. The rest of it is fixed,
    // including the order of the keys.
    EXPECT_TRUE(std::regex_match(
        requests[1].body,
        std::regex(R"(\{"capabilities":\{"accepted_providers":\[\{"provider":"pusher"\}\]\},)"
                   R"("client":\{"id":"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-a[0-9a-f]{3}-[0-9a-f]{12}","type":"web"\}\})")))
        << requests[1].body;
    EXPECT_TRUE(curl_.requests.empty());

    // The user id comes from the lookup and is sent before the server confirms anything;
    // "connected" has to wait for the confirmation sent next.
    EXPECT_EQ(events_sent(1), (std::vector<std::string>{"user 90"})) << "connected only once confirmed";
    peer->send_text(R"({"event":"pusher_internal:subscription_succeeded","data":"{}","channel":"chatrooms.678.v2"})");
    peer->send_text(app_event(R"(App\Events\ChatMessageEvent)",
                              R"({"id":"m1","content":"hi [emote:37:KEKW]","sender":{"username":"Al","slug":"al"}})"));
    // The marker [emote:37:KEKW] turns into an address made from the file host and the number 37;
    // the name KEKW does not appear in it. The login shown is the slug, not the username.
    EXPECT_EQ(events_sent(2), (std::vector<std::string>{
                                  "connected", "message al:hi <https://files.test/emotes/37/fullsize>"}));
}

TEST_F(KickSessionTest, AChatroomNumberSkipsLookupAndCredentials) {
    // A channel given as digits is taken as the chatroom itself. Without a lookup there is no
    // channel id to request credentials for, so the built-in key and cluster are used.
    auto peer = start_subscribed("12345");
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->request().request_line,
              std::string("GET /us2/app/e81c5d02b7a3f9640dce") + kPusherQuery + " HTTP/1.1");
    EXPECT_EQ(subscription, subscribe_text("12345"));
    EXPECT_TRUE(http_.requests().empty());
    peer->send_text(R"({"event":"pusher_internal:subscription_succeeded","data":{}})");
    EXPECT_EQ(events_sent(1), (std::vector<std::string>{"connected"})) << "no user id before it";
}

TEST_F(KickSessionTest, A404EndsWithoutCurl) {
    // No answer is registered for this name, so the server reports 404. That settles that the
    // channel does not exist, and asking again through curl would gain nothing.
    start("nobody");
    ASSERT_TRUE(ends_within(5s));
    EXPECT_EQ(error_text(), "404");
    EXPECT_TRUE(curl_.requests.empty());
    EXPECT_TRUE(events_sent(0).empty());
}

TEST_F(KickSessionTest, AnotherHttpFailureFallsBackOnCurlAndFailedCredentialsKeepTheBuiltInKey) {
    // The braces in the channel name have to arrive percent-encoded, both here and in the address
    // given to curl, which would otherwise read them as a pattern of several addresses.
    http_.on("/api/v2/channels/some%7Bx%7D", test::FakeHttpResponse::text("busy", 503));
    http_.on("/api/v1/realtime/channels/5/chat/connection", test::FakeHttpResponse::text("{}", 500));
    // The body itself spans several lines, so the status has to be taken from the last line and
    // everything before it kept as JSON.
    curl_.answer = FakeCurl::printed("{\n  \"id\": 5,\n  \"chatroom\": {\"id\": 77}\n}\n200");
    auto peer = start_subscribed("some{x}");
    ASSERT_TRUE(peer);
    EXPECT_EQ(subscription, subscribe_text("77"));
    EXPECT_EQ(peer->request().request_line,
              std::string("GET /us2/app/e81c5d02b7a3f9640dce") + kPusherQuery + " HTTP/1.1");
    ASSERT_EQ(curl_.requests.size(), 1u);
    // The -w option makes curl print a line break and the status after the body, the form the
    // parser relies on. Its own limit of 15 s lies below the 20 s given to the process, so curl
    // can normally give up by itself before it is stopped.
    EXPECT_EQ(curl_.requests[0].arguments,
              (std::vector<std::string>{"-s", "--max-time", "15", "-w", "\n%{http_code}", "-A",
                                        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                                        "Gecko) Chrome/131.0 Safari/537.36",
                                        "-H", "Accept: application/json", http_.url("/api/v2/channels/some%7Bx%7D")}));
    EXPECT_EQ(curl_.requests[0].time_limit, 20s);
    EXPECT_EQ(curl_.requests[0].output_limit, std::size_t{10} << 20);
    EXPECT_EQ(http_.requests().size(), 2u) << "the credentials were still asked for";
}

// The curl fallback's reading of what curl printed, behind a channel API that always fails.
TEST(KickCurlLookup, ReadsTheBodyAndTheStatusOnTheLastLine) {
    test::FakeHttpServer http;
    // Each case starts with this failure, which is not a 404 and therefore sends the lookup on to
    // curl.
    http.on("/api/v2/channels/ch", test::FakeHttpResponse::text("", 502));
    struct Case {
        platform::ChildProcessResult curl;
        std::string outcome;  // the chatroom and channel id, or the error
    };
    // The status is what follows the last line break, with blanks and carriage returns trimmed.
    // "200 \r" therefore counts as 200, but with "200\r\n\n" the last line is empty and the error
    // names no status. An exit code other than 0 outweighs a printed 200, and a chatroom id must
    // be a whole number that is not negative.
    const Case cases[] = {
        {FakeCurl::printed("{\"chatroom\":{\"id\":678},\"id\":3}\n200"), "678/3"},
        {FakeCurl::printed("{\"chatroom\":{\"id\":678}}\n 200\r\n\n"), "kick HTTP "},
        {FakeCurl::printed("{\"chatroom\":{\"id\":9}}\r\n200 \r"), "9/-"},
        {FakeCurl::printed("not found\n404"), "404"},
        {FakeCurl::printed("<html>busy</html>\n503"), "kick HTTP 503"},
        {FakeCurl::printed("{\"chatroom\":{\"id\":1}}"), "kick HTTP "},
        {FakeCurl::printed("<html>\n200"), "invalid JSON"},
        {FakeCurl::printed("{\"chatroom\":{\"id\":-1}}\n200"), "no chatroom"},
        {FakeCurl::printed("{\"chatroom\":{\"id\":1.5}}\n200"), "no chatroom"},
        {FakeCurl::printed("{\"chatroom\":{\"id\":\"7\"}}\n200"), "no chatroom"},
        {FakeCurl::printed("{\"chatroom\":{\"id\":1}}\n200", 6), "kick lookup failed"},
        {std::unexpected(platform::ChildProcessError{platform::ChildProcessErrorKind::CannotStart, "no curl here"}),
         "no curl here"},
    };
    for (const Case& c : cases) {
        SourceEndpoints endpoints;
        endpoints.kick_site = http.url("");
        endpoints.run_curl = [&c](const platform::ChildProcessRequest&) { return c.curl; };
        const auto found = find_kick_channel(endpoints, "ch");
        // Folds success and failure into one string, with a dash when the answer had no channel
        // id, as in "9/-".
        const std::string outcome =
            found ? found->chatroom_id + "/" + (found->channel_id ? std::to_string(*found->channel_id) : "-")
                  : found.error();
        EXPECT_EQ(outcome, c.outcome) << (c.curl ? c.curl->output : c.curl.error().text);
    }
}

TEST_F(KickSessionTest, NoChatroomSendsNoUserId) {
    // A user id is present, but without a chatroom there is nothing to join, so the session has to
    // end before sending that id as an event.
    http_.on("/api/v2/channels/some_channel", test::FakeHttpResponse::text(R"({"id":1,"user_id":2,"chatroom":{}})"));
    start();
    ASSERT_TRUE(ends_within(5s));
    EXPECT_EQ(error_text(), "no chatroom");
    EXPECT_TRUE(events_sent(0).empty());
}

TEST_F(KickSessionTest, EventsGivenAsTextOrObjectsDeleteBanAndClear) {
    auto peer = start_subscribed("12345");
    ASSERT_TRUE(peer);
    peer->send_text(app_event(R"(App\Events\MessageDeletedEvent)", R"({"message":{"id":"m-7"}})"));
    peer->send_text(R"({"event":"App\\Events\\MessageDeletedEvent","data":{"message":{"id":"m-8"}}})");
    // An id that is a number is ignored and not converted, so no "delete 8" appears in the list
    // below.
    peer->send_text(app_event(R"(App\Events\MessageDeletedEvent)", R"({"message":{"id":8}})"));
    // With both names given the slug is used. The next frame has no slug, so the username is
    // lowered instead, and that has to work beyond ASCII: É becomes é.
    peer->send_text(app_event(R"(App\Events\UserBannedEvent)", R"({"user":{"username":"Big_Ben","slug":"big-ben"}})"));
    peer->send_text(app_event(R"(App\Events\UserBannedEvent)", R"({"user":{"username":"ÉMILE"}})"));
    peer->send_text(app_event(R"(App\Events\UserBannedEvent)", R"({"user":"nobody"})"));
    peer->send_text("not json at all");
    peer->send_text(app_event(R"(App\Events\ChatMessageEvent)", R"({"content":5})"));
    peer->send_text(app_event(R"(App\Events\SomethingElse)", "{}"));
    peer->send_text(R"({"event":"app\\events\\chatroomclearevent","data":{}})");
    peer->send_text(app_event(R"(App\Events\ChatroomClearEvent)", "not json either"));
    // The clear comes last, so anything the ignored frames had wrongly sent would show before it.
    EXPECT_EQ(events_sent(5),
              (std::vector<std::string>{"delete m-7", "delete m-8", "clear big-ben", "clear émile", "clear all"}));
    // Malformed frames are skipped; one bad message must not cost the whole connection.
    EXPECT_FALSE(ended.load());
}

TEST_F(KickSessionTest, PingsOfBothKindsAreAnswered) {
    auto peer = start_subscribed("12345");
    ASSERT_TRUE(peer);
    // This ping is ordinary text on Pusher's own level and needs a text reply; the one further
    // down is a WebSocket control frame, whose pong must return the same payload.
    peer->send_text(R"({"event":"pusher:ping","data":{}})");
    EXPECT_EQ(next_text(*peer), R"({"event":"pusher:pong","data":{}})");
    peer->send_ping("beat");
    const auto pong = peer->read_frame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, test::ws_op::pong);
    EXPECT_EQ(pong->payload, "beat");
}

TEST_F(KickSessionTest, PingsEveryMinuteWhateverTheTraffic) {
    auto peer = start_subscribed("12345");
    ASSERT_TRUE(peer);
    const std::string chat = app_event(R"(App\Events\ChatMessageEvent)", R"({"content":"hi"})");
    // The session's time jumps while real time hardly passes. The chat frames provide traffic,
    // which must not put off the ping.
    clock_seconds = 60;  // exactly 60 s is not yet more than 60 s
    peer->send_text(chat);
    EXPECT_EQ(next_text(*peer, 900ms), std::nullopt);
    clock_seconds = 61;
    EXPECT_EQ(next_text(*peer), R"({"event":"pusher:ping","data":{}})");
    peer->send_text(chat);
    // The count starts again at the ping sent at 61, so 121 is exactly 60 s later and still too
    // early; 122 is the first value past it.
    clock_seconds = 121;
    peer->send_text(chat);
    EXPECT_EQ(next_text(*peer, 900ms), std::nullopt);
    clock_seconds = 122;
    EXPECT_EQ(next_text(*peer), R"({"event":"pusher:ping","data":{}})");
    // All three chat messages came through, so the pings did not displace any traffic.
    EXPECT_EQ(events_sent(3).size(), 3u);
}

TEST_F(KickSessionTest, PusherErrorEndsTheConnectionWithItsMessage) {
    for (const auto& [data, text] : {std::pair<const char*, const char*>{R"({"message":"Over capacity","code":4100})",
                                                                         "Over capacity"},
                                     {R"({"code":4001})", "pusher error"},
                                     {R"("{\"message\":\"as text\"}")", "as text"}}) {
        // Each round runs a new session in the same fixture. If the flag kept its old value,
        // ends_within would take the new session for finished; ends_within has already joined the
        // previous thread, so start can assign a new one.
        ended = false;
        result.reset();
        stop->store(false);
        auto peer = start_subscribed("12345");
        ASSERT_TRUE(peer);
        // The data is inserted as raw JSON, so the last row is a string that itself contains JSON.
        // An error without a message gets a general text.
        peer->send_text(std::string(R"({"event":"pusher:error","data":)") + data + "}");
        ASSERT_TRUE(ends_within(5s)) << data;
        EXPECT_EQ(error_text(), text);
    }
}

TEST_F(KickSessionTest, StopClosesAndEndsCleanly) {
    auto peer = start_subscribed("12345");
    ASSERT_TRUE(peer);
    std::this_thread::sleep_for(100ms);
    stop->store(true);
    // The server sends nothing, so this also shows that an idle session notices the stop flag and
    // says goodbye before leaving.
    const auto close = peer->read_frame();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->opcode, test::ws_op::close);
    ASSERT_TRUE(ends_within(5s));
    // Being stopped counts as success, while a close from the server, tested next, is an error.
    EXPECT_TRUE(result && result->has_value());
}

TEST_F(KickSessionTest, AServerCloseEndsWithClosed) {
    auto peer = start_subscribed("12345");
    ASSERT_TRUE(peer);
    // 1000 is the code for a normal closure, yet the session still reports an error, because the
    // end was not requested from this side.
    peer->send_close(1000);
    ASSERT_TRUE(ends_within(5s));
    EXPECT_EQ(error_text(), "closed");
}

}  // namespace
}  // namespace vc::net::kick
