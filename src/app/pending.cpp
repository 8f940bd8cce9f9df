#include "app/pending.h"

namespace vc::app {

void init_window_services(App&) {}
void release_window_services(App&) {}

void apply_connections(App&) {}

void open_support_page(App& app, bool) { open_panel(app); }

void drain_worker_results(App&) {}
void timed_update_check(App&) {}
void topmost_guard(App&) {}
void draw_content(App&, platform::Shell&) {}
void install_update_on_exit(App&) {}
void install_crash_hook() {}
void prepare_screenshot(App&, const LaunchOptions&) {}

}  // namespace vc::app
