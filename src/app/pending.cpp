#include "app/pending.h"

#include "app/theme_actions.h"
#include "panel/dialog_draw.h"
#include "update/check_day.h"

#include <chrono>

namespace vc::app {

void prepare_whats_new(App&) {}
void run_crash_startup(App&) {}
bool check_pending_at_start(App&) { return false; }
bool front_layer_waiting(const App& app) { return !app.dialogs.empty(); }

void drain_worker_results(App& app) { collect_theme_dialog_answer(app); }
void timed_update_check(App& app) {
    if (app.frame_time < app.next_update_check) return;
    app.next_update_check = app.frame_time + update::kCheckIntervalSeconds;
    update::start_update_check(app.updater, false,
                               update::first_check_today(app.settings.last_daily_check,
                                                         std::chrono::system_clock::now()));
}
// The dialog takes the unmasked input: the mask kept it from everything behind.
void draw_front_layer(App& app, platform::Shell& shell) {
    if (!app.overlay_active && !app.dialogs.empty()) panel::draw_dialog(app, shell, app.input);
}
void install_update_on_exit(App&) {}
void install_crash_hook() {}
void prepare_screenshot(App&, const LaunchOptions&) {}

}  // namespace vc::app
