#pragma once

#include "net/channel.h"
#include "net/chat_records.h"
#include "net/source_status.h"
#include "net/source_thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// What a test of one chat session keeps while the session runs on a thread of its own: a clock the test moves in
// whole seconds, the stop flag, the event channel and how the session ended.
namespace vc::test {

struct SessionThreadState {
    using Clock = std::chrono::steady_clock;

    std::atomic<std::int64_t> clock_seconds{0};
    Clock::time_point start_ = Clock::now();
    net::StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::pair<net::Channel<net::ChatEvent>::Sender, net::Channel<net::ChatEvent>::Receiver> channel_ =
        net::Channel<net::ChatEvent>::make();
    net::Channel<net::ChatEvent>::Sender& sender_ = channel_.first;
    net::Channel<net::ChatEvent>::Receiver& receiver_ = channel_.second;
    std::optional<net::ConnectionResult> result;
    std::atomic<bool> ended{false};
};

}  // namespace vc::test
