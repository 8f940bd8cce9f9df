#pragma once

#include "app/app.h"
#include "app/window_drag.h"
#include "app/window_modes.h"

// Steps of the start-up and the frame whose subsystems come later: each is a named point where that subsystem
// plugs in, and does nothing (or the least that keeps the program honest) until then.
namespace vc::app {

// Normal start-up, after the tray and the hotkeys, in this order: the what's-new card; the crash folder's retention
// and the newest unseen report (then the pending update, check_pending_at_start).
void prepare_whats_new(App& app);
void run_crash_startup(App& app);
// A what's-new card or a dialog waits for the user, which keeps the start in window mode.
bool front_layer_waiting(const App& app);
// Over everything else: the first queued dialog, or else the what's-new card.
void draw_front_layer(App& app, platform::Shell& shell);
// Normal mode, before the window opens: the process-wide fatal-error hook that writes crash reports.
void install_crash_hook();
// Screenshot mode: the sample messages and the page asked for.
void prepare_screenshot(App& app, const LaunchOptions& options);

}  // namespace vc::app
