#pragma once

#include "app/app.h"
#include "app/window_drag.h"
#include "app/window_modes.h"

// Steps of the start-up and the frame whose subsystems come later: each is a named point where that subsystem
// plugs in, and does nothing (or the least that keeps the program honest) until then.
namespace vc::app {

// Normal start-up, after the tray and the hotkeys, in this order: the what's-new card; the crash folder's retention
// and the newest unseen report; a pending update, which may start its installer (true: the program is about to
// quit).
void prepare_whats_new(App& app);
void run_crash_startup(App& app);
bool check_pending_at_start(App& app);
// A what's-new card or a dialog waits for the user, which keeps the start in window mode.
bool front_layer_waiting(const App& app);
// The theme dialog's answer, one update event.
void drain_worker_results(App& app);
// The six-hourly update check (normal mode).
void timed_update_check(App& app);
// Over everything else: the first queued dialog, or else the what's-new card.
void draw_front_layer(App& app, platform::Shell& shell);
// On quit: starts a downloaded update's installer when one waits.
void install_update_on_exit(App& app);
// Normal mode, before the window opens: the process-wide fatal-error hook that writes crash reports.
void install_crash_hook();
// Screenshot mode: the sample messages and the page asked for.
void prepare_screenshot(App& app, const LaunchOptions& options);

}  // namespace vc::app
