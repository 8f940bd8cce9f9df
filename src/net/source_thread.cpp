#include "net/source_thread.h"

#include "crash/detached_thread.h"
#include "net/kick/kick_session.h"
#include "net/twitch/twitch_session.h"
#include "net/youtube/youtube_session.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace vc::net {
namespace {

using std::chrono::seconds;

constexpr seconds kFirstBackoff{2};
constexpr seconds kMaxBackoff{30};
constexpr seconds kCleanEndWait{1};
// A connection that lived longer than this before failing was a working one: the back-off starts over.
constexpr seconds kLongConnection{60};

// Waits until the deadline, looking at the flag between short sleeps. False when the thread was stopped.
bool wait_unless_stopped(seconds wait, const std::atomic<bool>& stop, const LoopClock& clock) {
    const auto deadline = clock.now() + wait;
    while (clock.now() < deadline && !stop.load()) clock.sleep(kStopPollInterval);
    return !stop.load();
}

using SessionFn = ConnectionResult (*)(const SourceEndpoints&, const std::string&, SourceEvents&,
                                       const std::atomic<bool>&);

// The reconnect loop around one platform's session, with the endpoints the thread was started with.
void run_session_loop(SourceThreadArgs args, SessionFn session) {
    const SourceEndpoints endpoints = args.endpoints;
    run_source_loop(
        std::move(args),
        [&endpoints, session](const std::string& channel, SourceEvents& events, const std::atomic<bool>& stop) {
            return session(endpoints, channel, events, stop);
        },
        LoopClock::system());
}

}  // namespace

SourceEvents::SourceEvents(EventSender sender, ChatSource source, std::uint64_t generation, StopFlag stop)
    : sender_(std::move(sender)), source_(source), generation_(generation), stop_(std::move(stop)) {}

void SourceEvents::send(ChatEventKind kind) {
    if (stop_->load()) return;
    send_unchecked(std::move(kind));
}

void SourceEvents::status(SourceState state) { send(event::Status{std::move(state), source_}); }

void SourceEvents::send_unchecked(ChatEventKind kind) {
    // A failed send means the UI side is gone; the loop carries on until its flag is set.
    (void)sender_.send(ChatEvent{std::move(kind), generation_});
}

LoopClock LoopClock::system() {
    return LoopClock{[] { return Clock::now(); }, [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }};
}

void run_source_loop(SourceThreadArgs args, const ConnectionFn& connection, const LoopClock& clock) {
    const StopFlag stop = args.stop;
    SourceEvents events(std::move(args.events), args.source, args.generation, stop);
    seconds backoff = kFirstBackoff;
    while (!stop->load()) {
        events.status(SourceConnecting{});
        const auto start = clock.now();
        ConnectionResult result = connection(args.channel, events, *stop);
        seconds wait = kCleanEndWait;
        if (!result) {
            // A connection ended by the stop is no failure worth showing.
            if (stop->load()) break;
            const bool long_lived = clock.now() - start > kLongConnection;
            events.status(SourceError{std::move(result.error())});
            wait = long_lived ? kFirstBackoff : backoff;
        }
        if (!wait_unless_stopped(wait, *stop, clock)) break;
        backoff = std::min(2 * wait, kMaxBackoff);
    }
    events.send_unchecked(event::Status{SourceOff{}, args.source});
}

void run_twitch_source(SourceThreadArgs args) { run_session_loop(std::move(args), twitch::run_twitch_connection); }
void run_youtube_source(SourceThreadArgs args) { run_session_loop(std::move(args), youtube::run_youtube_connection); }
void run_kick_source(SourceThreadArgs args) { run_session_loop(std::move(args), kick::run_kick_connection); }

void start_source_thread(SourceBody body, SourceThreadArgs args) {
    crash::start_detached_thread(body, std::move(args));
}

}  // namespace vc::net
