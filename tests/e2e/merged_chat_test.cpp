// The real program in normal mode with Twitch, YouTube and Kick all connected to local fakes: their chat lands in
// one list, each line with its platform's icon, and the picture is saved for a look.
#include "app/connections.h"
#include "app/screenshot.h"
#include "app/window_modes.h"
#include "support/env.h"
#include "support/linux/fake_http_server.h"
#include "support/linux/fake_ws_server.h"
#include "support/linux/real_window_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace vc {
namespace {

using namespace std::chrono_literals;

// Reads what the client sends until `done` says so or nothing comes for a while.
void read_until(test::FakeWsConnection& peer, const std::function<bool(const std::string&)>& done) {
    // The 5 s wait starts afresh for each frame, so the loop ends on a match or on a pause that
    // long, never on total time. Frames that are not text are read and dropped without asking
    // `done`. The caller isn't told which way it ended.
    while (auto frame = peer.read_frame(5s)) {
        if (frame->opcode == test::ws_op::text && done(frame->payload)) return;
    }
}

// The page holds two script blocks: `ytcfg` with the client name and version, and `ytInitialData`
// with the continuation "first" and a timeout of 1000 ms. Adjacent raw strings join into one, so
// the line breaks here aren't part of the page.
std::string youtube_chat_page() {
    return R"(<script>var ytcfg = {"INNERTUBE_CONTEXT_CLIENT_NAME":1,"clientVersion":"2.20250101.01.00","hl":"en"};)"
           R"(</script><script>window["ytInitialData"] = {"contents":{"liveChatRenderer":{"continuations":)"
           R"([{"invalidationContinuationData":{"continuation":"first","timeoutMs":1000}}]}}};</script>)";
}

// One message in the first answer, then quiet answers that keep the chat going.
std::string youtube_poll(bool first) {
    // A single chat message in the nested form of the live chat answer, put into `actions` only
    // when `first` is true.
    const std::string item =
        R"({"addChatItemAction":{"item":{"liveChatTextMessageRenderer":{"id":"yt1","authorName":)"
        R"({"simpleText":"@TubeFan"},"message":{"runs":[{"text":"hello from YouTube"}]}}}}})";
    // Both kinds of answer carry the continuation "next", so the chat has a follow-up even when it
    // brought no message. Without the item, `actions` becomes an empty array and the text stays
    // valid JSON.
    return R"({"continuationContents":{"liveChatContinuation":{"continuations":[{"timedContinuationData":)"
           R"({"continuation":"next","timeoutMs":1000}}],"actions":[)" +
           (first ? item : std::string()) + "]}}}";
}

// Pusher sends `data` as a string that itself holds JSON, hence the two dumps: {"id":"k1"} goes
// out as "data":"{\"id\":\"k1\"}", not as a nested object.
std::string kick_event(std::string_view name, const nlohmann::json& data) {
    nlohmann::json frame;
    frame["event"] = name;
    frame["data"] = data.dump();
    return frame.dump();
}

// Each fake sends one message, the step function ticks off the platforms it finds in the list, and
// the run ends once all three are on screen or the time is up.
TEST(MergedChat, ThreePlatformsStreamIntoOneListWithTheirIcons) {
    test::TempDir dir;
    // Both variables point into the temporary directory. It is declared first and therefore
    // destroyed last, after the two objects that refer to it.
    test::ScopedEnv appdata("APPDATA", dir.path().string());
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());

    test::FakeWsServerOptions tls;
    // Only the Twitch fake speaks TLS; the Pusher one keeps the default options.
    tls.tls = true;
    test::FakeWsServer twitch(tls);
    test::FakeWsServer pusher;
    test::FakeHttpServer youtube;
    youtube.on("/live_chat", test::FakeHttpResponse::text(youtube_chat_page()));
    std::atomic<int> polls{0};
    // `fetch_add` returns the count before adding, so the first request gets 0 and with it the
    // message, and the second gets 1 and an empty answer. The same message is thus never sent
    // twice.
    youtube.on("/youtubei/v1/live_chat/get_live_chat", [&](const test::FakeHttpRequest&) {
        return test::FakeHttpResponse::text(youtube_poll(polls.fetch_add(1) == 0));
    });

    // The two socket services answer from threads of their own while the program runs.
    std::unique_ptr<test::FakeWsConnection> twitch_peer, pusher_peer;
    // The connection is stored outside the thread so that it stays open after the thread function
    // has returned. When nobody connects within 15 s the thread just ends, and the missing message
    // shows up as a failed `seen` check.
    std::thread twitch_side([&] {
        twitch_peer = twitch.next_connection(15s);
        if (!twitch_peer) return;
        // The chat line has to wait for the JOIN, since before it the client is not in the channel
        // yet.
        read_until(*twitch_peer, [](const std::string& line) { return line.starts_with("JOIN"); });
        twitch_peer->send_text("@display-name=TwitchFan;color=#9146FF :twitchfan!twitchfan@twitchfan.tmi.twitch.tv "
                               "PRIVMSG #somechannel :hello from Twitch\r\n");
    });
    std::thread pusher_side([&] {
        pusher_peer = pusher.next_connection(15s);
        if (!pusher_peer) return;
        read_until(*pusher_peer, [](const std::string& text) { return text.contains("pusher:subscribe"); });
        // The subscription is confirmed before the first event, the order in which a Pusher client
        // expects them.
        pusher_peer->send_text(R"({"event":"pusher_internal:subscription_succeeded","data":"{}"})");
        pusher_peer->send_text(kick_event(R"(App\Events\ChatMessageEvent)",
                                          {{"id", "k1"},
                                           {"content", "hello from Kick"},
                                           {"sender", {{"username", "KickFan"}, {"slug", "kickfan"}}}}));
    });

    test::RealWindowRun run;
    run.mode = app::RunMode::Normal;
    run.endpoints.sources.twitch_chat = twitch.url("/");
    run.endpoints.sources.websocket = twitch.client_options();
    run.endpoints.sources.pusher_socket = pusher.url("/{}");
    run.endpoints.sources.youtube_origin = youtube.url("");
    // Port 1 on the loopback address stands for services this test has no fake for, so such
    // requests stay on this machine.
    run.endpoints.sources.kick_site = run.endpoints.sources.kick_api = "http://127.0.0.1:1";
    run.endpoints.emotes = {"http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1", {}};
    run.endpoints.updates.base = "http://127.0.0.1:1/chat";

    // Indexed by the platform number of a message. Flags are only ever set, so a platform counts
    // as seen even if its message leaves the list later.
    std::array<bool, 3> seen{};
    // Negative means not yet; zero would be a valid frame time.
    double all_seen_at = -1;
    test::run_in_real_window(
        run,
        [](app::App& app) {
            app.settings.youtube_enabled = app.settings.kick_enabled = true;
            // The inputs are filled in before the connect calls.
            app.panel.twitch_input = "somechannel";
            app.panel.youtube_input = "https://youtu.be/abcdefghijk";
            app.panel.kick_input = "12345";  // a chatroom number needs no lookup
            app::connect_twitch(app);
            app::connect_youtube(app);
            app::connect_kick(app);
            app::close_panel(app);  // the chat list in window mode
        },
        [&](app::App& app, platform::Shell& shell, int) {
            for (const net::ChatMessage& message : app.messages) {
                // The bound keeps a platform number above 2 from writing past the array.
                if (message.platform < seen.size()) seen[message.platform] = true;
            }
            // The time is taken once, on the first frame with all three flags set. If that is at
            // 2.0 s, the picture is saved on the first frame after 2.6 s.
            if (all_seen_at < 0 && seen[0] && seen[1] && seen[2]) all_seen_at = app.frame_time;
            const bool shown = all_seen_at >= 0 && app.frame_time - all_seen_at > 0.6;  // past the fade-in
            if (shown) {
                EXPECT_TRUE(app::save_screenshot(shell.canvas(), "merged_chat.png"));
                EXPECT_GE(app.probes.messages_drawn, 3u);
            }
            // The limit of 20 s ends the run when a message never comes; the checks after the run
            // then name the platform.
            const bool done = shown || app.frame_time > 20;
            if (done) {
                for (auto source : {net::ChatSource::Twitch, net::ChatSource::YouTube, net::ChatSource::Kick}) {
                    app.sources.stop_source(source);
                }
            }
            return !done;
        });
    // Both threads must be joined before the connections and servers they use are destroyed, and a
    // `std::thread` destroyed unjoined would terminate the program. Their waits have time limits,
    // so this returns even after a failed run.
    twitch_side.join();
    pusher_side.join();
    EXPECT_TRUE(seen[0]) << "Twitch";
    EXPECT_TRUE(seen[1]) << "YouTube";
    EXPECT_TRUE(seen[2]) << "Kick";
}

}  // namespace
}  // namespace vc
