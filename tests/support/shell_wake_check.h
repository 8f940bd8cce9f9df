#pragma once

// The shell's wait for events on a real window system: a wake-up from another thread ends it long before its
// time-out. Shared by the Linux and the Windows shell tests.
#include "platform/shell.h"
#include "platform/wake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vc::test {

inline void expect_a_wake_up_to_end_the_shells_wait() {
    constexpr int kSettleFrames = 10;  // the window is mapped and its first events are taken
    int frames = 0;
    std::atomic<bool> sent{false};
    double sent_at = 0.0, woken_at = 0.0;
    std::thread worker;
    const auto run = platform::run_shell({}, [&](platform::Shell& shell) {
        ++frames;
        if (frames < kSettleFrames) return;
        if (frames == kSettleFrames) {
            worker = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                sent_at = shell.time();
                sent = true;
                platform::wake_ui();
            });
        }
        if (!sent) {
            // Before the wake-up, anything the window system delivers just sends the loop back to its wait.
            shell.skip_present();
            shell.wait_before_next_frame(60.0);
            return;
        }
        woken_at = shell.time();
        shell.stop();
    });
    if (worker.joinable()) worker.join();
    ASSERT_TRUE(run.has_value()) << run.error().what;
    ASSERT_TRUE(sent);
    EXPECT_LT(woken_at - sent_at, 5.0) << "woken, not timed out";
    EXPECT_LT(frames, kSettleFrames + 20) << "the loop waited rather than spinning until the wake-up";
    platform::wake_ui();  // without a running shell it does nothing
}

}  // namespace vc::test
