#include "net/source_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vc::net {
namespace {

using namespace std::chrono_literals;
using Clock = LoopClock::Clock;
using std::chrono::seconds;

constexpr std::uint64_t kGeneration = 7;

// What a loop sent, as "Connecting", "Error closed", "Off" or "other". Every event must carry the thread's
// generation and (for a status) its platform.
std::vector<std::string> describe(Channel<ChatEvent>::Receiver& rx) {
    std::vector<std::string> out;
    while (std::optional<ChatEvent> e = rx.try_receive()) {
        EXPECT_EQ(e->generation, kGeneration);
        const auto* status = std::get_if<event::Status>(&e->kind);
        if (status == nullptr) {
            out.push_back("other");
            continue;
        }
        EXPECT_EQ(status->source, ChatSource::Kick);
        if (std::holds_alternative<SourceConnecting>(status->state)) out.push_back("Connecting");
        if (std::holds_alternative<SourceConnected>(status->state)) out.push_back("Connected");
        if (const auto* error = std::get_if<SourceError>(&status->state)) out.push_back("Error " + error->text);
        if (std::holds_alternative<SourceOff>(status->state)) out.push_back("Off");
    }
    return out;
}

// One scripted connection: how long it lasts on the fake clock and whether it ends cleanly.
struct Attempt {
    seconds lasts{0};
    bool clean = false;
};

// Runs the loop on this thread against a fake clock whose sleeps only move time on. Once the script is used up,
// the next attempt sets the flag and fails, as a connection stopped by the user does.
struct LoopFixture : ::testing::Test {
    Clock::time_point now = Clock::time_point{} + 1000s;
    std::vector<Clock::time_point> starts;
    std::vector<Clock::time_point> ends;
    std::vector<std::chrono::milliseconds> sleeps;
    std::function<void()> after_sleep;  // runs after every sleep, to stop the thread at some point in a wait
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::optional<EventSender> tx;  // before rx: making rx fills it
    Channel<ChatEvent>::Receiver rx;

    LoopFixture() : rx(make_channel()) {}
    Channel<ChatEvent>::Receiver make_channel() {
        auto [sender, receiver] = Channel<ChatEvent>::make();
        tx.emplace(std::move(sender));
        return std::move(receiver);
    }

    LoopClock clock() {
        return LoopClock{[this] { return now; },
                         [this](std::chrono::milliseconds d) {
                             sleeps.push_back(d);
                             now += d;
                             if (after_sleep) after_sleep();
                         }};
    }

    SourceThreadArgs args() { return SourceThreadArgs{*tx, "streamer", stop, ChatSource::Kick, kGeneration, {}}; }

    void run(std::vector<Attempt> script) {
        std::size_t next = 0;
        run_source_loop(
            args(),
            [&](const std::string& channel, SourceEvents&, const std::atomic<bool>&) -> ConnectionResult {
                EXPECT_EQ(channel, "streamer");
                starts.push_back(now);
                if (next == script.size()) {
                    stop->store(true);
                    return std::unexpected(std::string("closed"));
                }
                const Attempt a = script[next++];
                now += a.lasts;
                ends.push_back(now);
                if (a.clean) return {};
                return std::unexpected(std::string("refused"));
            },
            clock());
    }

    // The time from the end of each attempt to the start of the next.
    std::vector<seconds> waits() const {
        std::vector<seconds> out;
        for (std::size_t i = 0; i + 1 < starts.size() && i < ends.size(); ++i)
            out.push_back(std::chrono::duration_cast<seconds>(starts[i + 1] - ends[i]));
        return out;
    }
};

TEST_F(LoopFixture, QuickFailuresBackOffUpToThirtySeconds) {
    run(std::vector<Attempt>(7));
    EXPECT_EQ(waits(), (std::vector<seconds>{2s, 4s, 8s, 16s, 30s, 30s, 30s}));
    std::vector<std::string> expected;
    for (int i = 0; i < 7; ++i) expected.insert(expected.end(), {"Connecting", "Error refused"});
    expected.insert(expected.end(), {"Connecting", "Off"});  // the stopped attempt reports no error
    EXPECT_EQ(describe(rx), expected);
    for (const auto d : sleeps) ASSERT_EQ(d, 100ms);
}

TEST_F(LoopFixture, TheNextWaitDependsOnHowTheAttemptEnded) {
    struct Case {
        const char* name;
        std::vector<Attempt> script;
        std::vector<seconds> waits;
    };
    const Case cases[] = {
        {"failing after 59 s keeps the back-off", {{}, {}, {59s}, {}}, {2s, 4s, 8s, 16s}},
        {"exactly 60 s still counts as short", {{}, {}, {60s}, {}}, {2s, 4s, 8s, 16s}},
        {"failing after 61 s starts over", {{}, {}, {61s}, {}}, {2s, 4s, 2s, 4s}},
        {"a clean end waits 1 s and starts over", {{}, {}, {0s, true}, {}}, {2s, 4s, 1s, 2s}},
        {"a long clean connection waits 1 s as well", {{300s, true}, {}}, {1s, 2s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        starts.clear();
        ends.clear();
        stop->store(false);
        run(c.script);
        EXPECT_EQ(waits(), c.waits);
        (void)describe(rx);
    }
}

TEST_F(LoopFixture, AFlagSetBeforeTheStartSendsOnlyOff) {
    stop->store(true);
    run({});
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(describe(rx), std::vector<std::string>{"Off"});
}

TEST_F(LoopFixture, AConnectionEndedByTheStopSendsNothingButOff) {
    for (const bool clean : {false, true}) {
        SCOPED_TRACE(clean ? "clean end" : "error");
        stop->store(false);
        run_source_loop(
            args(),
            [&](const std::string&, SourceEvents& events, const std::atomic<bool>&) -> ConnectionResult {
                events.status(SourceConnected{});
                stop->store(true);
                // What a session might still have in hand when the stop arrives.
                events.send(event::Message{});
                events.status(SourceConnected{});
                if (clean) return {};
                return std::unexpected(std::string("closed"));
            },
            clock());
        EXPECT_EQ(describe(rx), (std::vector<std::string>{"Connecting", "Connected", "Off"}));
    }
}

TEST_F(LoopFixture, AStopDuringAThirtySecondWaitEndsAtTheNextPoll) {
    // Five quick failures lead into a 30 s wait; the flag is set 12.35 s into it.
    std::optional<Clock::time_point> stop_at;
    std::size_t sleeps_at_stop = 0;
    after_sleep = [&] {
        if (ends.size() == 5 && !stop_at && now - ends.back() >= 12350ms) {
            stop->store(true);
            stop_at = now;
            sleeps_at_stop = sleeps.size();
        }
    };
    run(std::vector<Attempt>(6));
    ASSERT_TRUE(stop_at);
    EXPECT_EQ(sleeps.size(), sleeps_at_stop);  // no further sleep once the flag is seen
    EXPECT_EQ(starts.size(), 5u);              // and no further attempt
    const std::vector<std::string> events = describe(rx);
    ASSERT_EQ(events.size(), 11u);
    EXPECT_EQ(events[9], "Error refused");
    EXPECT_EQ(events.back(), "Off");
}

TEST_F(LoopFixture, ARealThreadStopsWithinAboutOnePoll) {
    std::thread thread(
        run_source_loop, args(),
        [](const std::string&, SourceEvents&, const std::atomic<bool>&) -> ConnectionResult {
            return std::unexpected(std::string("refused"));
        },
        LoopClock::system());
    std::vector<std::string> seen;
    const auto give_up = Clock::now() + 5s;
    while (seen.size() < 2 && Clock::now() < give_up) {
        const std::vector<std::string> more = describe(rx);
        seen.insert(seen.end(), more.begin(), more.end());
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(seen, (std::vector<std::string>{"Connecting", "Error refused"}));  // now in its 2 s wait

    std::this_thread::sleep_for(30ms);
    const auto stopped = Clock::now();
    stop->store(true);
    thread.join();
    const auto took = Clock::now() - stopped;
    EXPECT_LT(took, 300ms);  // one 100 ms poll, with room for a slow machine
    EXPECT_EQ(describe(rx), std::vector<std::string>{"Off"});
}

}  // namespace
}  // namespace vc::net
