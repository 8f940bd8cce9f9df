#pragma once

#include <atomic>

// Wakes the UI thread out of its wait for window events, from any thread. The shell installs the handler for the
// time its loop runs (it posts an empty event to the window); without one a wake-up does nothing, and the loop
// sees the news at its next timed frame.
namespace vc::platform {

using WakeHandler = void (*)();

namespace detail {
inline std::atomic<WakeHandler> wake_handler{nullptr};
}  // namespace detail

// Null removes the handler.
inline void set_wake_handler(WakeHandler handler) { detail::wake_handler.store(handler, std::memory_order_release); }

inline void wake_ui() {
    if (const WakeHandler handler = detail::wake_handler.load(std::memory_order_acquire)) handler();
}

// Installs a handler for its lifetime and removes it again.
class ScopedWakeHandler {
public:
    explicit ScopedWakeHandler(WakeHandler handler) { set_wake_handler(handler); }
    ~ScopedWakeHandler() { set_wake_handler(nullptr); }
    ScopedWakeHandler(const ScopedWakeHandler&) = delete;
    ScopedWakeHandler& operator=(const ScopedWakeHandler&) = delete;
};

}  // namespace vc::platform
