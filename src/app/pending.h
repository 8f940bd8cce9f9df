#pragma once

#include "app/app.h"
#include "app/window_drag.h"
#include "app/window_modes.h"

// Steps of the start-up and the frame whose subsystems come later: each is a named point where that subsystem
// plugs in, and does nothing (or the least that keeps the program honest) until then.
namespace vc::app {

// Window-side start-up after the close is held back: tray icon, hotkeys, what's new, crash reports, pending update,
// emote lists, auto-connect (normal mode only).
void init_window_services(App& app);
// Stops the sources and removes the hotkeys and the tray icon.
void release_window_services(App& app);
// Reconnects changed channels, then starts the overlay or opens the panel with a notice.
void apply_connections(App& app);
// Opens the panel on the help (support = true) or the donate page.
void open_support_page(App& app, bool support);
// The theme dialog's answer, one update event.
void drain_worker_results(App& app);
// The six-hourly update check (normal mode).
void timed_update_check(App& app);
// Puts the overlay back on top when the foreground application covered it (normal mode, always on top).
void topmost_guard(App& app);
// The settings panel, or the overlay list with its chrome and the toast; then the dialog or the what's-new card.
void draw_content(App& app, platform::Shell& shell);
// On quit: starts a downloaded update's installer when one waits.
void install_update_on_exit(App& app);
// Normal mode, before the window opens: the process-wide fatal-error hook that writes crash reports.
void install_crash_hook();
// Screenshot mode: the sample messages and the page asked for.
void prepare_screenshot(App& app, const LaunchOptions& options);

}  // namespace vc::app
