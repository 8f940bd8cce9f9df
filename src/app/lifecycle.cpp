#include "app/lifecycle.h"

#include "app/crash_startup.h"
#include "app/whats_new_start.h"
#include "app/start_mode.h"
#include "app/update_policy.h"
#include "app/window_modes.h"
#include "crash/channel_scrub.h"
#include "net/emote_fetch_start.h"
#include "win/hotkeys.h"
#include "win/tray.h"

#include <cstdlib>
#include <string>
#include <vector>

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

void scrub_channel_names_in_crash_reports(const App& app) {
    std::vector<std::string> names;
    for (const std::string* channel : {&app.settings.twitch_channel, &app.settings.youtube_channel,
                                       &app.settings.kick_channel}) {
        if (auto kept = crash::keep_channel_name(*channel)) names.push_back(std::move(*kept));
    }
    crash::set_crash_channel_names(std::move(names));
}

}  // namespace

void init_window(App& app, platform::Shell& shell) {
    if (is_test_mode(app.run_mode)) return;
    // Alt+F4 and the like only ask the frame to quit, so the quit path runs its saves.
    shell.hold_close(true);
    win::add_tray(app);
    win::update_tray_labels(app);
    win::register_hotkeys(app);
    prepare_whats_new(app);
    scrub_channel_names_in_crash_reports(app);
    run_crash_startup(app);
    // An installer was started: the program is about to quit, so nothing more starts.
    if (check_pending_at_start(app)) return;
    if (app.event_tx) net::start_global_emote_fetches(*app.event_tx, app.emote_endpoints);
    connect_and_choose_mode(app);
    apply_window_styles(app);
}

void shutdown(App& app, platform::Shell& shell) {
    for (const net::ChatSource source : {net::ChatSource::Twitch, net::ChatSource::YouTube, net::ChatSource::Kick}) {
        app.sources.stop_source(source);
    }
    if (!is_test_mode(app.run_mode)) {
        remember_window_rect(app, shell);
        (void)save_settings_if_path(app);  // a failed save leaves the previous file; nothing more can be done
    }
    win::release_hotkeys(app);
    win::remove_tray(app);
}

void end_process(int exit_code) { std::_Exit(exit_code); }

}  // namespace vc::app
