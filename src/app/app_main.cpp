#include "app/app_main.h"

#include "app/frame.h"
#include "app/lifecycle.h"
#include "app/screenshot.h"
#include "app/screenshot_start.h"
#include "app/startup.h"
#include "app/update_policy.h"

#include <chrono>
#include <thread>

namespace vc::app {
namespace {

// A picture larger than the window system or the drawing surface can hold cannot be taken.
bool screenshot_size_possible(const LaunchOptions& options, const platform::Shell& shell) {
    if (!options.size) return true;
    const platform::PixelSize most = shell.max_window_size();
    return options.size->width <= most.width && options.size->height <= most.height;
}

}  // namespace

void AppMain::operator()(platform::Shell& shell) {
    if (!app_) {
        if (mode_ == RunMode::Screenshot && !screenshot_size_possible(options_, shell)) end_process(1);
        app_.emplace(start_app(options_, mode_, shell));
        if (mode_ == RunMode::SelfTest) {
            self_test_.emplace(platform::path_from_utf8(options_.self_test_path.value_or("")));
        }
        if (mode_ == RunMode::Screenshot) prepare_screenshot(*app_, options_);
    } else if (last_hint_.count() == 0) {
        // A frame after a positive hint was preceded by the shell's wait for events.
        const WaitHint wait = refresh_pacing(shell.time() - frame_started_, shell.refresh_rate());
        if (wait.count() > 0) std::this_thread::sleep_for(wait);
    }
    frame_started_ = shell.time();
    if (self_test_) {
        run_self_test_frame(shell);
    } else {
        run_frame(shell);
    }
}

void AppMain::run_self_test_frame(platform::Shell& shell) {
    if (const std::optional<bool> written = self_test_->run_self_test(*app_, shell)) {
        shutdown(*app_, shell);
        // Without the result file nothing tells the verdicts, and such a run must not pass for a good one.
        end_process(*written ? 0 : 1);
    }
}

void AppMain::run_frame(platform::Shell& shell) {
    App& app = *app_;
    last_hint_ = frame(app, shell);
    if (last_hint_.count() > 0) shell.wait_before_next_frame(std::chrono::duration<double>(last_hint_).count());
    ++frames_;
    if (frames_ >= kScreenshotFrame && options_.screenshot_path) {
        const bool written = save_screenshot(shell.canvas(), platform::path_from_utf8(*options_.screenshot_path));
        shutdown(app, shell);
        end_process(written ? 0 : 1);
    }
    if (app.quit_requested) {
        install_update_on_exit(app);
        shutdown(app, shell);
        end_process(0);
    }
}

}  // namespace vc::app
