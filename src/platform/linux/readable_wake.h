#pragma once

#include "platform/linux/unique_fd.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vc::platform {

// Wakes the UI thread (wake_ui) when a descriptor that the UI thread reads becomes readable. It only polls, never
// reads, so the descriptor stays the UI thread's alone; after each wake-up it waits for taken() before it looks
// again, so data the UI thread has not read yet wakes it once and not in a loop.
class ReadableWake {
public:
    explicit ReadableWake(int fd);
    ~ReadableWake();
    ReadableWake(const ReadableWake&) = delete;
    ReadableWake& operator=(const ReadableWake&) = delete;

    // The UI thread has read what was waiting.
    void taken();
    // Data came since the last taken(), so the UI thread has been woken for it.
    bool woke() const { return woke_.load(std::memory_order_acquire); }

private:
    void arm();
    void watch();

    int fd_;
    UniqueFd stop_;  // an eventfd that ends the watch
    std::mutex mutex_;
    std::condition_variable armed_changed_;
    bool armed_ = true;
    bool stopping_ = false;
    std::atomic<bool> woke_{false};
    std::thread thread_;
};

}  // namespace vc::platform
