#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// Every picture the program presents, seen from outside: an Xdamage object on its top-level window reports
// each change of the window's contents, and a thread of ours stamps every report with the time it came in.
namespace vc::bench {

using Clock = std::chrono::steady_clock;

// The viewable top-level window whose _NET_WM_PID is `pid` (the largest when there are several), polled for up
// to `limit`; nothing when none appeared.
std::optional<unsigned long> find_program_window(pid_t pid, std::chrono::milliseconds limit);

class PresentWatch {
public:
    PresentWatch() = default;
    ~PresentWatch();
    PresentWatch(const PresentWatch&) = delete;
    PresentWatch& operator=(const PresentWatch&) = delete;

    // Starts watching `window`. Gives an error text, empty on success.
    std::string start(unsigned long window);

    std::size_t count() const;
    // The time of the first present after `since`; nothing when none came before `limit` ran out.
    std::optional<Clock::time_point> first_after(Clock::time_point since, std::chrono::milliseconds limit) const;
    // The time of the latest present; nothing before the first.
    std::optional<Clock::time_point> last() const;
    // Waits until `quiet` has passed without a present, counted from the call or the latest present, whichever is
    // later; false when the window never went still within `limit`.
    bool wait_still(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const;

private:
    void run(void* display, unsigned long damage, int event_base);

    mutable std::mutex mutex_;
    std::vector<Clock::time_point> presents_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vc::bench
