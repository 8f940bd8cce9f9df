#include "app/frame.h"

#include "app/autosave.h"
#include "app/connections.h"
#include "app/content.h"
#include "app/screenshot_start.h"
#include "app/window_drag.h"
#include "app/window_modes.h"
#include "app/theme_actions.h"
#include "app/topmost_guard.h"
#include "app/update_policy.h"
#include "chat/drain.h"
#include "panel/panel_navigation.h"
#include "win/command_queue.h"
#include "win/hotkeys.h"

#include <algorithm>
#include <cmath>

namespace vc::app {
namespace {

void update_clock_and_scale(App& app, const platform::Shell& shell) {
    // A screenshot run keeps its own clock, so its animations and timers come out the same on every run.
    app.frame_time = app.run_mode == RunMode::Screenshot ? app.frame_time + kScreenshotFrameSeconds : shell.time();
    const float s = std::max(shell.display_scale(), 0.5f);
    if (std::fabs(s - app.scale) > kScaleChangeThreshold) {
        app.scale = s;
        app.fonts.scale = s;
        ++app.layout_generation;
    }
}

void show_hidden_window(App& app, platform::Shell& shell) {
    shell.show();
    app.shown = true;
    if (app.topmost_applied) shell.set_floating(true);
}

bool main_window_hidden(const App& app) { return app.hwnd && !app.shown; }

void tray_click(App& app, platform::Shell& shell) {
    if (main_window_hidden(app)) {
        show_hidden_window(app, shell);
    } else if (app.panel_open && !app.overlay_active) {
        close_panel(app);
        (void)save_settings_if_path(app);  // an error keeps the settings in memory; the next change retries
    } else {
        open_panel(app);
    }
}

void run_command(App& app, platform::Shell& shell, win::AppCommand command) {
    using win::AppCommand;
    switch (command) {
    case AppCommand::SettingsHotkey:
    case AppCommand::TraySettings: open_panel(app); break;
    case AppCommand::HistoryHotkey:
        if (app.overlay_active) app.history_time = app.frame_time;
        break;
    case AppCommand::TrayClick: tray_click(app, shell); break;
    case AppCommand::TrayOverlayToggle:
        if (app.overlay_active) {
            open_panel(app);
        } else {
            apply_connections(app);
        }
        break;
    case AppCommand::TraySupport: panel::open_support_page(app, true); break;
    case AppCommand::TrayDonate: panel::open_support_page(app, false); break;
    case AppCommand::TrayQuit: app.quit_requested = true; break;
    }
}

WaitHint frame_wait_hint(const App& app, const platform::Shell& shell) {
    WaitInputs in;
    in.test_mode = is_test_mode(app.run_mode);
    in.has_main_window = app.hwnd.has_value();
    in.shown = app.shown;
    in.minimised = app.hwnd && shell.minimised();
    in.overlay_active = app.overlay_active;
    in.animating = app.animating;
    in.toast_set = app.toast.text.has_value();
    in.dragging = !std::holds_alternative<std::monostate>(app.drag);
    in.images_in_flight = app.images_in_flight;
    in.hovered = app.hovered;
    in.panel_open = app.panel_open;
    in.next_timed_event = app.next_timed_event;
    in.now = shell.time();
    return wait_hint(in);
}

}  // namespace

WaitHint frame(App& app, platform::Shell& shell) {
    const bool normal = !is_test_mode(app.run_mode);
    update_clock_and_scale(app, shell);
    win::poll_hotkeys(app);
    for (const win::AppCommand command : win::take_commands()) run_command(app, shell, command);
    chat::drain_events(app, shell.canvas());
    collect_theme_dialog_answer(app);
    take_update_event(app);
    if (normal) {
        timed_update_check(app);
        if (app.settings.always_on_top) topmost_guard(app);
        if (shell.close_requested()) app.quit_requested = true;
    }
    handle_input(app, shell);

    app.probes = {};
    platform::Canvas& canvas = shell.canvas();
    canvas.clear(platform::Color{0, 0, 0, 0});
    if (app.material) canvas.use_material(app.material);
    draw_content(app, shell);
    canvas.use_material(std::nullopt);
    ui::drop_unseen_focus(app.ui);

    if (autosave_due(app.settings_dirty, app.dirty_since, app.frame_time)) (void)save_settings_if_path(app);
    return frame_wait_hint(app, shell);
}

}  // namespace vc::app
