/*
 * Runs the application inside the shell's loop with a test's callbacks hooked in; the settled
 * picture is one such run that captures a single frame.
 */
#include "support/linux/real_window_run.h"

#include "app/frame.h"
#include "app/screenshot.h"

#include <gtest/gtest.h>

#include <optional>

namespace vc::test {

void run_in_real_window(const RealWindowRun& run, const std::function<void(app::App&)>& prepare,
                        const std::function<bool(app::App&, platform::Shell&, int)>& step) {
    std::optional<app::App> app;
    int frame = 0;
    platform::WindowConfig config;
    config.focus_on_show = false;
    const auto result = platform::run_shell(config, [&](platform::Shell& shell) {
        if (!app) {
            // The shell is first at hand in this callback, so the first frame makes the
            // application.
            app.emplace(app::start_app({}, run.mode, shell, run.endpoints));
            prepare(*app);
        }
        app::frame(*app, shell);
        if (!step(*app, shell, ++frame)) shell.stop();
    });
    ASSERT_TRUE(result.has_value()) << (result ? "" : result.error().what);
}

void settled_picture(const std::string& file, const std::function<void(app::App&)>& prepare,
                     const std::function<void(app::App&, platform::Shell&, const Picture&)>& check) {
    bool checked = false;
    run_in_real_window({}, prepare, [&](app::App& app, platform::Shell& shell, int frame) {
        // Both limits must be met: at 20 frames a second, 0.3 s is about frame 6, so frame 10
        // decides.
        if (app.frame_time < 0.3 || frame < 10) return true;
        EXPECT_TRUE(app::save_screenshot(shell.canvas(), file));
        check(app, shell, Picture(shell.canvas().read_back(), app.scale));
        checked = true;
        return false;
    });
    // A failed assertion in the run returns only from that function, so this is still reached.
    EXPECT_TRUE(checked) << file;
}

}  // namespace vc::test
