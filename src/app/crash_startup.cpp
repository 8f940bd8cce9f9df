#include "app/crash_startup.h"

#include "crash/crash_folder.h"
#include "crash/crash_hook.h"
#include "update/check_day.h"

#include <chrono>

namespace vc::app {

void run_crash_startup(App& app) {
    const std::filesystem::path dir = crash::crash_dir();
    crash::remove_old_reports(dir, update::unix_seconds(std::chrono::system_clock::now()));
    // Only the newest is offered; moving crash_seen to it passes over older unseen ones for good.
    const auto newest = crash::newest_unseen_report(dir, app.settings.crash_seen);
    if (!newest) return;
    app.settings.crash_seen = newest->stamp;
    app.dialogs.push_back(panel::Crash{newest->path});
    mark_settings_changed(app);
}

void install_crash_hook() { crash::install_crash_hook(); }

}  // namespace vc::app
