#pragma once

#include "app/app.h"
#include "app/launch_options.h"
#include "app/wait_hint.h"
#include "platform/shell.h"
#include "selftest/self_test.h"

#include <cstdint>
#include <optional>

namespace vc::app {

// The program's body inside the shell: the start-up on the first call, then one frame per call. A frame's wait hint
// goes to the shell, which waits that long for events or a wake-up before the next frame; after a zero hint the
// next frame sleeps out the rest of the display's refresh period where presenting did not wait for it. In self-test mode each call advances the script by one frame instead. Ends the process
// itself (quit, written screenshot, a screenshot size the display cannot take, the self-test's end).
class AppMain {
public:
    AppMain(LaunchOptions options, RunMode mode) : options_(std::move(options)), mode_(mode) {}

    void operator()(platform::Shell& shell);

    // The screenshot is taken after this many frames, once everything has settled.
    static constexpr std::uint32_t kScreenshotFrame = 120;

private:
    void run_frame(platform::Shell& shell);
    void run_self_test_frame(platform::Shell& shell);

    LaunchOptions options_;
    RunMode mode_;
    std::optional<App> app_;
    std::optional<selftest::SelfTest> self_test_;
    WaitHint last_hint_{0};
    double frame_started_ = 0;  // shell clock at the start of the previous frame
    std::uint32_t frames_ = 0;
};

}  // namespace vc::app
