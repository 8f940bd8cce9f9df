#include "app/lifecycle.h"

#include "app/pending.h"

#include <cstdlib>

namespace vc::app {
namespace {

// A minimised window reports a position near -32000, which must not become the saved one.
constexpr std::int32_t kLowestSavedPosition = -29999;

void remember_window_rect(App& app, const platform::Shell& shell) {
    if (!app.hwnd || shell.minimised()) return;
    const platform::PixelRect r = shell.window_rect();
    if (r.x < kLowestSavedPosition || r.y < kLowestSavedPosition || r.width <= 0 || r.height <= 0) return;
    app.settings.win_x = r.x;
    app.settings.win_y = r.y;
    app.settings.win_w = r.width;
    app.settings.win_h = r.height;
}

}  // namespace

void init_window(App& app, platform::Shell& shell) {
    if (is_test_mode(app.run_mode)) return;
    // Alt+F4 and the like only ask the frame to quit, so the quit path runs its saves.
    shell.hold_close(true);
    init_window_services(app);
}

void shutdown(App& app, platform::Shell& shell) {
    if (!is_test_mode(app.run_mode)) {
        remember_window_rect(app, shell);
        (void)save_settings_if_path(app);  // a failed save leaves the previous file; nothing more can be done
    }
    release_window_services(app);
}

void end_process(int exit_code) { std::_Exit(exit_code); }

}  // namespace vc::app
