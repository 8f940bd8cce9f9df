#pragma once

#include "net/channel.h"
#include "net/chat_records.h"
#include "net/source_endpoints.h"
#include "net/source_status.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>

// One detached thread per connected platform: a loop that reports Connecting, runs one connection, reports how it
// ended, waits with a growing back-off and tries again until the UI thread sets the thread's stop flag.
namespace vc::net {

using EventSender = Channel<ChatEvent>::Sender;
using ChatEventKind = decltype(ChatEvent::kind);

// What a source thread owns; moved in when it is started.
struct SourceThreadArgs {
    EventSender events;
    std::string channel;  // normalised for Twitch and Kick, trimmed for YouTube
    StopFlag stop;        // the UI thread holds the other reference and sets it to end the thread
    ChatSource source = ChatSource::Twitch;
    std::uint64_t generation = 0;  // stamped on every event, so the drain can tell this thread from its successor
    SourceEndpoints endpoints;
};

class SourceEvents;

// Ok for a clean end (stopped, or the service asked for a reconnect); else the text the status line shows.
using ConnectionResult = std::expected<void, std::string>;

// One connection of a platform from its handshake to its end. It knows nothing of retries, polls `stop` itself
// and reports Connected (and everything it reads) through `events`.
using ConnectionFn =
    std::function<ConnectionResult(const std::string& channel, SourceEvents& events, const std::atomic<bool>& stop)>;

// The loop's time: a monotonic clock and a sleep, both replaced in tests.
struct LoopClock {
    using Clock = std::chrono::steady_clock;
    std::function<Clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;

    static LoopClock system();
};

// How often the loop looks at the stop flag while it waits to reconnect.
inline constexpr std::chrono::milliseconds kStopPollInterval{100};

// The loop every source thread runs around its platform's connection. Waits after failures grow 2, 4, 8, 16, 30,
// 30 ... s; a connection that lasted more than a minute retries after 2 s, a clean end after 1 s. Off is always
// the last event.
void run_source_loop(SourceThreadArgs args, const ConnectionFn& connection, const LoopClock& clock);

// A source thread's sending end. Every event carries the thread's generation, and once the stop flag is set
// nothing more goes out: a stopped thread's only remaining word is the loop's final Off.
class SourceEvents {
public:
    SourceEvents(EventSender sender, ChatSource source, std::uint64_t generation, StopFlag stop);

    // Sends unless the thread was stopped. Never blocks; a send the UI side can no longer take is dropped.
    void send(ChatEventKind kind);
    // A Status event of this thread's platform.
    void status(SourceState state);

private:
    friend void run_source_loop(SourceThreadArgs, const ConnectionFn&, const LoopClock&);
    void send_unchecked(ChatEventKind kind);

    EventSender sender_;
    ChatSource source_;
    std::uint64_t generation_;
    StopFlag stop_;
};

// The thread bodies: the loop with the platform's connection and the system clock.
void run_twitch_source(SourceThreadArgs args);
void run_youtube_source(SourceThreadArgs args);
void run_kick_source(SourceThreadArgs args);

using SourceBody = void (*)(SourceThreadArgs);

// Runs body on an unnamed detached thread with the default stack. A thread the system refuses ends the program.
void start_source_thread(SourceBody body, SourceThreadArgs args);

}  // namespace vc::net
