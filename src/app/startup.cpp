/*
 * Builds the App step by step, in an order that matters: the run mode decides which settings are
 * loaded, the settings and the display scale feed the window placement, and the event channel must
 * exist before the workers that send into it. The window is styled and placed next, then
 * init_window does the rest of a normal start. Test modes pass through the same path but skip the
 * user's settings file, the image workers and the always-on-top setting.
 */
#include "app/startup.h"

#include "app/lifecycle.h"
#include "app/placement.h"
#include "chat/image_cache.h"
#include "icon/icon.h"
#include "net/channel.h"
#include "net/emotes/image_worker.h"
#include "platform/wake.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace vc::app {
namespace {

Rect to_rect(const platform::PixelRect& r) { return Rect{r.x, r.y, r.width, r.height}; }

// Test modes run on the defaults and get no settings path here, so the user's own settings cannot
// influence them.
void load_settings(App& app) {
    if (is_test_mode(app.run_mode)) {
        app.settings = settings::default_settings();
        return;
    }
    app.settings_path = settings::settings_path();
    app.settings = settings::Settings::load(*app.settings_path);
    std::error_code ec;
    // With the error code argument a failed lookup does not throw; it counts as the file not
    // existing.
    app.settings_existed = std::filesystem::exists(*app.settings_path, ec);
}

// The early return keeps a test window at the bottom z-order that prepare_main_window gave it. In
// normal mode the user's setting replaces the initial topmost order, and topmost_applied records
// what the window was last given.
void place_window(App& app, platform::Shell& shell) {
    const Rect r = initial_window_rect(app, shell);
    shell.set_window_rect(platform::PixelRect{r.x, r.y, r.w, r.h});
    if (is_test_mode(app.run_mode)) return;
    shell.set_floating(app.settings.always_on_top);
    app.topmost_applied = app.settings.always_on_top;
}

// A language other than "de" or "en" is ignored and the loaded one stays. Resizing keeps the
// window's current top-left corner.
void apply_screenshot_options(App& app, const LaunchOptions& options, platform::Shell& shell) {
    if (options.lang && (*options.lang == "de" || *options.lang == "en")) app.settings.language = *options.lang;
    if (app.hwnd && options.size) {
        const platform::PixelRect current = shell.window_rect();
        const WindowSize size = screenshot_window_size(*options.size, WindowSize{current.width, current.height});
        shell.set_window_rect(platform::PixelRect{current.x, current.y, size.width, size.height});
    }
}

}  // namespace

void prepare_main_window(App& app) {
    if (!app.window_services) return;
    platform::WindowServices& window = *app.window_services;
    // A test window sits below everything, so that it covers nothing the user is working in.
    window.apply_base_style(is_test_mode(app.run_mode) ? platform::ZOrder::Bottom : platform::ZOrder::Topmost);
    window.set_icons({kSmallIconEdge, icon::icon_png(kSmallIconEdge)}, {kBigIconEdge, icon::icon_png(kBigIconEdge)});
}

// Reads app.scale and, in normal mode, the saved rectangle in app.settings, so both must be filled
// in before this is called.
Rect initial_window_rect(const App& app, platform::Shell& shell) {
    const std::vector<platform::MonitorInfo> monitors = shell.monitors();
    const Rect work_area = monitors.empty() ? kFallbackWorkArea : to_rect(monitors.front().work_area);
    if (is_test_mode(app.run_mode)) return test_mode_placement(work_area, app.scale);
    std::vector<Rect> screens;
    for (const auto& m : monitors) screens.push_back(to_rect(m.bounds));
    const auto& s = app.settings;
    return normal_placement(Rect{s.win_x, s.win_y, s.win_w, s.win_h}, work_area, app.scale, screens);
}

App start_app(const LaunchOptions& options, RunMode mode, platform::Shell& shell) {
    return start_app(options, mode, shell, ServiceEndpoints{});
}

App start_app(const LaunchOptions& options, RunMode mode, platform::Shell& shell, const ServiceEndpoints& endpoints) {
    App app;
    app.run_mode = mode;
    app.source_endpoints = endpoints.sources;
    app.emote_endpoints = endpoints.emotes;
    app.updater.config = endpoints.updates;
    load_settings(app);
    // The panel's inputs are copies of the settings. connect_and_choose_mode later tests the
    // Twitch input, not the setting, so it must be filled before init_window runs.
    app.panel.twitch_input = app.settings.twitch_channel;
    app.panel.youtube_input = app.settings.youtube_channel;
    app.panel.kick_input = app.settings.kick_channel;
    app.panel.settings_hotkey_key = app.settings.hotkey.key;
    app.panel.history_hotkey_key = app.settings.history_hotkey.key;
    // A reported scale of 0 becomes 0.5, which still gives a window of 210 x 320 pixels instead of
    // an empty one.
    app.scale = std::max(shell.display_scale(), 0.5f);
    app.frame_time = shell.time();
    app.fonts = render::make_font_set(app.scale);
    app.material = shell.canvas().create_coverage_material();
    auto [events_tx, events_rx] = net::Channel<net::ChatEvent>::make(platform::wake_ui);
    app.event_tx.emplace(std::move(events_tx));
    app.event_rx.emplace(std::move(events_rx));
    chat::add_builtin_logo(app.images, shell.canvas());
    // Takes the sender, so the channel above has to be in place first.
    if (!is_test_mode(mode)) app.image_tx.emplace(net::emotes::start_emote_image_workers(*app.event_tx));
    const platform::NativeWindow native = shell.native_window();
    if (native.window != 0) {
        app.hwnd = native;
        app.window_services = platform::make_window_services(native);
        // Needs the window services created just above, and comes before place_window, whose
        // floating state has to be the last word.
        prepare_main_window(app);
        place_window(app, shell);
    } else {
        app.tray_state = TrayState::NoMainWindow;
    }
    // The hotkeys are only registered in normal mode; the test modes show the hints as if they worked.
    app.settings_hotkey_ok = app.history_hotkey_ok = is_test_mode(mode);
    init_window(app, shell);
    // Comes after place_window, because the requested size is combined with the window's current
    // rectangle.
    if (mode == RunMode::Screenshot) apply_screenshot_options(app, options, shell);
    return app;
}

}  // namespace vc::app
