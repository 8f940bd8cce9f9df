/*
 * Runs one turn of the main loop, deciding whether it has to draw and how long the loop may rest
 * afterwards. Commands, worker results and input each leave a mark in FrameNews, which
 * frame_needs_drawing weighs together with app.last_drawn. Only draw_frame renews that record, so
 * later turns compare against what was last drawn, not against the turn before. At the end, flags
 * and deadlines are packed into WaitInputs, from which wait_hint works out the pause.
 */
#include "app/frame.h"

#include "app/autosave.h"
#include "app/connections.h"
#include "app/content.h"
#include "app/screenshot_start.h"
#include "app/theme_actions.h"
#include "app/topmost_guard.h"
#include "app/update_policy.h"
#include "app/window_drag.h"
#include "app/window_modes.h"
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
    // A reported scale below 0.5, zero included, is raised to 0.5.
    const float s = std::max(shell.display_scale(), 0.5f);
    // Compared with the last accepted scale: 1.0 to 1.005 is ignored, but a slow drift is taken
    // once it adds up to more than 0.01.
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

// Without a main window nothing counts as hidden, so a tray click then goes on to the panel.
bool main_window_hidden(const App& app) { return app.hwnd && !app.shown; }

// A hidden window is only shown, with the panel left as it was. The panel closes only in window
// mode; while the overlay is active a click opens it.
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
            // Going through apply_connections also connects edited channels, and leads to the
            // connection tab instead of the overlay when no channel is set.
            apply_connections(app);
        }
        break;
    case AppCommand::TraySupport: panel::open_support_page(app, true); break;
    case AppCommand::TrayDonate: panel::open_support_page(app, false); break;
    // Only sets the flag: this turn still finishes, and AppMain::run_frame then shuts down.
    case AppCommand::TrayQuit: app.quit_requested = true; break;
    }
}

// The frame's own clock-driven steps: the topmost guard, the autosave and the update check.
double next_check(const App& app) {
    // With nothing unsaved the autosave deadline is infinity and drops out of the minimum.
    return std::min(
        {autosave_deadline(app.settings_dirty, app.dirty_since), next_topmost_check(app), next_timed_update_check(app)});
}

WaitHint frame_wait_hint(const App& app, const platform::Shell& shell) {
    WaitInputs in;
    in.test_mode = is_test_mode(app.run_mode);
    in.has_main_window = app.hwnd.has_value();
    in.shown = app.shown;
    in.minimised = app.hwnd && shell.minimised();
    in.overlay_active = app.overlay_active;
    in.animating = app.animating || app.whats_new.has_value();  // the card's countdown bar moves
    in.toast_set = app.toast.text.has_value();
    in.dragging = !std::holds_alternative<std::monostate>(app.drag);
    in.hovered = app.hovered;
    in.panel_open = app.panel_open;
    in.backlog = app.drain.backlog;
    in.next_timed_event = app.next_timed_event;
    in.next_check = next_check(app);
    // Read afresh instead of using frame_time, so the time this turn has taken already counts.
    in.now = shell.time();
    return wait_hint(in);
}

// The right and bottom edges are outside: at a width of 400, x = 399 is over the window and x =
// 400 is not.
bool over_window(platform::Vec2 p, platform::Vec2 size) { return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y; }

bool input_changed(const platform::InputState& in, const DrawnFrame& last, platform::Vec2 size) {
    // Presses and releases are tested apart from the held sets, since a key or button that goes
    // down and up between two turns leaves those sets unchanged.
    if (in.keys_pressed.any() || !in.typed.empty() || in.buttons_pressed.any() || in.buttons_released.any()) {
        return true;
    }
    if (in.wheel != platform::Vec2{}) return true;
    if (in.keys_held != last.keys_held || in.buttons_held != last.buttons_held) return true;
    // Moves elsewhere on the screen show nothing; leaving the window does (hover ends).
    return in.pointer != last.pointer && (over_window(in.pointer, size) || over_window(last.pointer, size));
}

DrawnFrame drawn_frame(const App& app, const platform::Shell& shell) {
    const platform::InputState& in = shell.input();
    return DrawnFrame{.size = shell.drawable_size(),
                      .scale = app.scale,
                      .minimised = shell.minimised(),
                      .pointer = in.pointer,
                      .keys_held = in.keys_held,
                      .buttons_held = in.buttons_held};
}

void draw_frame(App& app, platform::Shell& shell, bool acted) {
    app.probes = {};
    platform::Canvas& canvas = shell.canvas();
    canvas.clear(platform::Color{0, 0, 0, 0});
    if (app.material) canvas.use_material(app.material);
    draw_content(app, shell);
    canvas.use_material(std::nullopt);
    ui::drop_unseen_focus(app.ui);
    app.last_drawn = drawn_frame(app, shell);
    // The views take their input while drawing, so a change it causes may come too late for parts
    // already drawn. The mark makes the next turn draw once more.
    app.last_drawn->acted = acted;
}

}  // namespace

bool frame_needs_drawing(const App& app, const platform::Shell& shell, const FrameNews& news) {
    // Returning here when last_drawn is empty is what makes the dereference below valid.
    if (is_test_mode(app.run_mode) || !app.last_drawn || shell.picture_lost()) return true;
    if (news.commands || news.worker_results) return true;
    const DrawnFrame& last = *app.last_drawn;
    if (last.acted) return true;
    if (shell.drawable_size() != last.size || app.scale != last.scale || shell.minimised() != last.minimised) {
        return true;
    }
    if (news.input) return true;
    // A timed event is due as soon as its time is reached: at frame_time 12.0 an event set for
    // 12.0 already draws.
    if (app.animating || app.toast.text || !(app.next_timed_event > app.frame_time)) return true;
    if (!app.overlay_active && (app.hovered || app.panel_open || !std::holds_alternative<std::monostate>(app.drag))) {
        return true;
    }
    return !app.dialogs.empty() || app.whats_new.has_value();
}

WaitHint frame(App& app, platform::Shell& shell) {
    const bool normal = !is_test_mode(app.run_mode);
    update_clock_and_scale(app, shell);
    win::poll_hotkeys(app);
    FrameNews news;
    for (const win::AppCommand command : win::take_commands()) {
        news.commands = true;
        run_command(app, shell, command);
    }
    const bool drained = chat::drain_events(app, shell.canvas()) > 0;
    const bool dialog_ended = collect_theme_dialog_answer(app);
    // take_update_event stands first, and the other two have already run into locals, so the
    // short-circuit of || skips none of them.
    news.worker_results = take_update_event(app) || drained || dialog_ended;
    if (normal) {
        timed_update_check(app);
        if (app.settings.always_on_top) topmost_guard(app);
        if (shell.close_requested()) app.quit_requested = true;
    }
    handle_input(app, shell);
    // False before the first drawing, which does no harm because an empty last_drawn forces a
    // drawing anyway.
    news.input = app.last_drawn && input_changed(shell.input(), *app.last_drawn, shell.logical_size());

    if (frame_needs_drawing(app, shell, news)) {
        draw_frame(app, shell, news.commands || news.input);
    } else {
        shell.skip_present();
    }

    // Runs after drawing and on skipped frames too, so a due save includes settings changed during
    // this turn.
    if (autosave_due(app.settings_dirty, app.dirty_since, app.frame_time)) (void)save_settings_if_path(app);
    return frame_wait_hint(app, shell);
}

}  // namespace vc::app
