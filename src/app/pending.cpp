#include "app/pending.h"

#include "app/theme_actions.h"

namespace vc::app {

void prepare_whats_new(App&) {}
void run_crash_startup(App&) {}
bool check_pending_at_start(App&) { return false; }
bool front_layer_waiting(const App&) { return false; }

void drain_worker_results(App& app) { collect_theme_dialog_answer(app); }
void timed_update_check(App&) {}
void draw_front_layer(App&, platform::Shell&) {}
void install_update_on_exit(App&) {}
void install_crash_hook() {}
void prepare_screenshot(App&, const LaunchOptions&) {}

}  // namespace vc::app
