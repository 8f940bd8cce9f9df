#pragma once

#include "net/chat_records.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// The UI thread's view of the chat source threads: each platform's last reported state, and the stop flag and
// generation of the thread that runs for it, if any.
namespace vc::net {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// What a new source thread is given: the other reference to its stop flag and the generation it stamps on its
// events.
struct SourceTicket {
    StopFlag stop;
    std::uint64_t generation = 0;
};

class SourceStatus {
public:
    // The last state recorded for the platform; Off when none was.
    const SourceState& state(ChatSource source) const;
    void set_state(ChatSource source, SourceState state);

    // A thread runs for the platform: its stop slot holds a flag.
    bool running(ChatSource source) const;
    // The running thread's generation; 0 when none runs.
    std::uint64_t generation(ChatSource source) const;
    // An event stamped with this generation comes from the thread that runs for the platform now.
    bool is_current(ChatSource source, std::uint64_t generation) const;

    // Stops the platform's thread, then records a new one with a fresh flag and a generation never handed out
    // before, so late events of any earlier thread can be told apart.
    SourceTicket start_source(ChatSource source);
    // The first step of every connect and of the shutdown: sets the running thread's flag and forgets it; the
    // thread is not waited for. Nothing when none runs.
    void stop_source(ChatSource source);

private:
    std::array<SourceState, kChatSourceCount> states_{};
    std::array<SourceTicket, kChatSourceCount> running_{};
    std::uint64_t last_generation_ = 0;
};

// ChatSource values outside the three platforms never index the tables.
constexpr bool is_platform(ChatSource source) { return static_cast<std::size_t>(source) < kChatSourceCount; }

}  // namespace vc::net
