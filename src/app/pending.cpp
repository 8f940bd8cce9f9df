#include "app/pending.h"

#include "app/theme_actions.h"
#include "overlay/overlay_draw.h"

namespace vc::app {

void prepare_whats_new(App&) {}
void run_crash_startup(App&) {}
bool check_pending_at_start(App&) { return false; }
bool front_layer_waiting(const App&) { return false; }

void open_support_page(App& app, bool) { open_panel(app); }

void drain_worker_results(App& app) { collect_theme_dialog_answer(app); }
void timed_update_check(App&) {}
// Until the panel exists, its place shows the chat with the window chrome, so the window never goes blank.
void draw_settings_panel(App& app, platform::Shell& shell, const UiInput& input) {
    overlay::draw_overlay(app, shell, input);
}
void draw_front_layer(App&, platform::Shell&) {}
void install_update_on_exit(App&) {}
void install_crash_hook() {}
void prepare_screenshot(App&, const LaunchOptions&) {}

}  // namespace vc::app
