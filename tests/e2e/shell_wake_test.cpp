// The shell's wait for events on the real X server: another thread's wake-up ends it long before its time-out.
#include "platform/shell.h"
#include "platform/wake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vc {
namespace {

TEST(ShellWake, AWakeUpFromAnotherThreadEndsTheWaitBeforeTheNextFrame) {
    int frames = 0;
    double asleep_at = 0.0, woken_at = 0.0;
    std::thread worker;
    const auto run = platform::run_shell({}, [&](platform::Shell& shell) {
        ++frames;
        if (frames < 10) return;  // the window is mapped and its first events are taken
        if (frames == 10) {
            shell.skip_present();
            shell.wait_before_next_frame(60.0);
            asleep_at = shell.time();
            worker = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                platform::wake_ui();
            });
            return;
        }
        woken_at = shell.time();
        shell.stop();
    });
    if (worker.joinable()) worker.join();
    ASSERT_TRUE(run.has_value()) << run.error().what;
    ASSERT_EQ(frames, 11);
    EXPECT_GE(woken_at - asleep_at, 0.15) << "the shell waited for the wake-up";
    EXPECT_LT(woken_at - asleep_at, 10.0) << "woken, not timed out";
    platform::wake_ui();  // without a running shell it does nothing
}

}  // namespace
}  // namespace vc
