/*
 * Runs the emote image worker on a real thread against a local HTTP server. A test puts a URL into
 * the job channel, the worker downloads and decodes it, and an event with the finished strip comes
 * back through the event channel. Failures must come back the same way, with the URL filled in but
 * no delays. The server's answers are set before the worker starts, and closing either channel is
 * what ends the worker.
 */
#include "net/emotes/image_worker.h"

#include "support/image_fixture.h"
#include "support/linux/fake_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace vc::net::emotes {
namespace {

using namespace std::chrono_literals;
using test::FakeHttpResponse;
using test::FakeHttpServer;
using test::GifFrame;

// Colour 0 is red and colour 1 is green, so a single byte tells the two frames apart.
const std::vector<test::GifColour> kPalette{{255, 0, 0}, {0, 255, 0}};

// Two frames of 84 by 42 pixels, each in one colour. The delays are in hundredths of a second: 4
// means 40 ms, and 0 is there to bring out the worker's default.
std::string gif_body() {
    const auto bytes = test::make_gif(
        84, 42, kPalette,
        {GifFrame{.width = 84, .height = 42, .indices = std::vector<std::uint8_t>(84 * 42, 0), .delay_cs = 4},
         GifFrame{.width = 84, .height = 42, .indices = std::vector<std::uint8_t>(84 * 42, 1), .delay_cs = 0}});
    return {bytes.begin(), bytes.end()};
}

FakeHttpResponse gif_response() {
    FakeHttpResponse response = FakeHttpResponse::text(gif_body());
    response.headers = {{"Content-Type", "image/gif"}};
    return response;
}

// One worker between a fake server and the test, as the start-up wires it.
class EmoteImageWorker : public ::testing::Test {
protected:
    // Both time-outs are overwritten whatever the test passed in; the limits on body size and on
    // the whole request stay as given. The worker takes the event sender and the job receiver, and
    // the fixture keeps the opposite ends.
    void start(ImageWorkerOptions options) {
        options.agent.read_timeout = 2s;
        options.agent.connect_timeout = 2s;
        auto [events_tx, events_rx] = Channel<ChatEvent>::make();
        auto [jobs_tx, jobs_rx] = Channel<std::string>::make();
        events_rx_.emplace(std::move(events_rx));
        jobs_tx_.emplace(std::move(jobs_tx));
        auto jobs = std::make_shared<SharedImageJobs>(std::move(jobs_rx));
        worker_ = std::thread(run_emote_image_worker, std::move(events_tx), std::move(jobs), std::move(options));
    }

    void TearDown() override {
        jobs_tx_.reset();  // a closed job channel ends the worker
        // A std::thread destroyed while joinable terminates the program. The test that joins the
        // worker itself is why this is checked first.
        if (worker_.joinable()) worker_.join();
    }

    // Sends one job and polls for its event instead of blocking, so a silent worker fails the test
    // after 10 seconds and does not hang it. An empty return means the failure has already been
    // recorded.
    std::optional<EmoteStrip> answer_for(const std::string& url) {
        EXPECT_FALSE(jobs_tx_->send(url));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto event = events_rx_->try_receive()) {
                EXPECT_EQ(event->generation, 0u);
                if (auto* image = std::get_if<event::EmoteImage>(&event->kind)) return image->strip;
                ADD_FAILURE() << "not an EmoteImage event";
                return std::nullopt;
            }
            std::this_thread::sleep_for(5ms);
        }
        ADD_FAILURE() << "no answer for " << url;
        return std::nullopt;
    }

    FakeHttpServer server_;
    std::optional<Channel<ChatEvent>::Receiver> events_rx_;
    std::optional<Channel<std::string>::Sender> jobs_tx_;
    std::thread worker_;
};

TEST_F(EmoteImageWorker, AnswersAGifWithItsStrip) {
    server_.on("/emote.gif", gif_response());
    start({});
    const auto strip = answer_for(server_.url("/emote.gif"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->url, server_.url("/emote.gif"));
    ASSERT_TRUE(strip_is_usable(*strip));
    EXPECT_EQ(strip->frames, 2u);
    EXPECT_EQ(strip->cell_h, 42u);
    EXPECT_EQ(strip->cell_w, 84u);
    // 4 hundredths become 40 ms, and the frame with delay 0 gets 100 ms.
    EXPECT_EQ(strip->delays, (std::vector<std::uint32_t>{40, 100}));
    EXPECT_EQ(strip->rgba[0], 255);           // first cell red
    // Four bytes per pixel and cells side by side: pixel 84 of the first row starts the second
    // cell, and the extra 1 selects its green byte.
    EXPECT_EQ(strip->rgba[84 * 4 + 1], 255);  // second cell green
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("User-Agent"), "VESKORA-Chat/1.0");
}

TEST_F(EmoteImageWorker, FailuresAreAnsweredSoTheUiStopsWaiting) {
    struct Case {
        const char* name;
        std::string path;
    };
    FakeHttpResponse dropped = gif_response();
    dropped.cut = FakeHttpResponse::Cut::Drop;
    // The connection ends after 20 bytes, partway through the image.
    dropped.cut_at = 20;
    server_.on("/big.gif", gif_response());
    server_.on("/text", FakeHttpResponse::text("not an image"));
    server_.on("/dropped.gif", dropped);
    server_.on("/gone", FakeHttpResponse::text("gone", 410));
    ImageWorkerOptions options;
    // One byte less than the GIF, so the body is over the cap by the smallest possible amount.
    options.max_body = gif_body().size() - 1;
    start(options);
    // All cases go through the same worker, so one that stopped after a failure would leave the
    // next without an answer.
    for (const Case& c : {Case{"404", "/missing.gif"}, Case{"410", "/gone"}, Case{"body over the cap", "/big.gif"},
                          Case{"not an image", "/text"}, Case{"connection dropped", "/dropped.gif"}}) {
        SCOPED_TRACE(c.name);
        const auto strip = answer_for(server_.url(c.path));
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->url, server_.url(c.path));
        // Missing delays are the sign of failure; the URL still tells the receiver which image to
        // give up on.
        EXPECT_FALSE(strip->delays);
    }
    // Still serving after them all, and a URL the client refuses is answered too.
    const auto bad_url = answer_for("ftp://127.0.0.1/x.gif");
    ASSERT_TRUE(bad_url);
    EXPECT_FALSE(bad_url->delays);
}

TEST_F(EmoteImageWorker, ATricklingDownloadEndsAtTheRequestBound) {
    // A byte every 100 ms never trips the read time-out; only the bound on the whole request frees the worker.
    FakeHttpResponse trickling = gif_response();
    // One byte per piece means about ten bytes arrive in the one second allowed, far fewer than
    // the image has.
    trickling.piece = 1;
    trickling.pause = 100ms;
    server_.on("/slow.gif", trickling);
    ImageWorkerOptions options;
    options.agent.request_timeout = 1s;
    start(options);
    const auto start = std::chrono::steady_clock::now();
    const auto strip = answer_for(server_.url("/slow.gif"));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->delays);
    // The lower bound shows that the request was not given up early, and the upper one that it
    // ended before the 2 second read time-out could have played a part.
    EXPECT_GE(took, 1s);
    EXPECT_LT(took, 2s);
}

TEST_F(EmoteImageWorker, EndsWhenTheUiReceiverIsGone) {
    server_.on("/emote.gif", gif_response());
    start({});
    // Dropped before the job is sent, so the worker's answer has nowhere to go. The job channel
    // stays open, which leaves the failed send as the reason to end.
    events_rx_.reset();
    EXPECT_FALSE(jobs_tx_->send(server_.url("/emote.gif")));
    worker_.join();  // hangs here if the worker kept going
    // The request was still made: the worker notices the missing receiver only when it has
    // something to send.
    EXPECT_EQ(server_.requests().size(), 1u);
}

}  // namespace
}  // namespace vc::net::emotes
