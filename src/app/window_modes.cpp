#include "app/window_modes.h"

#include "app/placement.h"
#include "win/tray.h"

#include <utility>

namespace vc::app {
namespace {

platform::WindowServices* main_window(App& app) { return app.hwnd ? app.window_services.get() : nullptr; }

// Shown without activation; a window that was on top goes back on top, as a hidden one may have lost the place.
void show_unactivated(App& app, platform::WindowServices& window) {
    if (app.shown) return;
    window.show_no_activate();
    app.shown = true;
    if (app.topmost_applied) window.set_z_order(platform::ZOrder::Topmost);
}

// Screen positions this far out are the window system's "minimised" parking spot, not a place to save.
constexpr std::int32_t kParkedPosition = -29999;

}  // namespace

void open_panel(App& app) {
    if (app.overlay_active) {
        app.overlay_active = false;
        app.hint_since.reset();
        apply_window_styles(app);
    }
    if (auto* window = main_window(app)) {
        show_unactivated(app, *window);
        if (app.run_mode == RunMode::Normal) window->activate();
    }
    if (!app.panel_open) {
        app.panel_open = true;
        app.panel.scroll = 0.0f;
    }
}

void close_panel(App& app) {
    app.panel_open = false;
    app.ui.focus.reset();
    app.ui.color_editor.reset();
}

void enter_overlay_mode(App& app) {
    close_panel(app);
    app.whats_new.reset();
    app.message_scroll = 0.0f;
    app.unseen = 0;
    app.overlay_active = true;
    app.history_time = app.frame_time;
    app.hint_since = app.frame_time;
    if (auto* window = main_window(app)) show_unactivated(app, *window);
    apply_window_styles(app);
    // A failed save is not reported: the settings stay in memory and the next change saves again.
    (void)save_settings_if_path(app);
}

void apply_window_styles(App& app) {
    const bool click = app.overlay_active && app.settings.overlay_click_through;
    if (auto* window = main_window(app)) {
        window->set_click_through(click);
        app.click_through_applied = click;
        window->set_no_activate(app.overlay_active);
        // The test modes keep the window at the bottom where the start-up put it.
        if (app.run_mode == RunMode::Normal) {
            app.topmost_applied = app.settings.always_on_top;
            window->set_z_order(app.settings.always_on_top ? platform::ZOrder::Topmost : platform::ZOrder::NotTopmost);
        }
    }
    // Clicks now belong to the window below; a move or resize begun before must not follow them.
    if (click) app.drag = std::monostate{};
    // The tray's overlay entry names what it would do now.
    win::update_tray_labels(app);
}

void hide_window(App& app) {
    auto* window = main_window(app);
    if (window == nullptr) return;
    window->hide();
    app.shown = false;
}

void toggle_maximised(App& app) {
    auto* window = main_window(app);
    if (window == nullptr) return;
    if (const auto before = std::exchange(app.restore_rect, std::nullopt)) {
        window->set_window_rect(*before);
    } else {
        app.restore_rect = window->window_rect();
        const platform::PixelRect fallback{kFallbackWorkArea.x, kFallbackWorkArea.y, kFallbackWorkArea.w,
                                           kFallbackWorkArea.h};
        window->set_window_rect(
            window->monitor_work_area().or_else([&] { return window->desktop_work_area(); }).value_or(fallback));
    }
    if (app.run_mode != RunMode::Normal || window->minimised()) return;
    const platform::PixelRect now = window->window_rect();
    if (now.x < kParkedPosition || now.y < kParkedPosition || now.width <= 0 || now.height <= 0) return;
    auto& s = app.settings;
    s.win_x = now.x;
    s.win_y = now.y;
    s.win_w = now.width;
    s.win_h = now.height;
    mark_settings_changed(app);
}

}  // namespace vc::app
