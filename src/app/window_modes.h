#pragma once

#include "app/app.h"

// The two faces of the main window: overlay mode (chat only, never activated, clicks may pass through) and window
// mode (an ordinary window, with or without the settings panel). Every window call goes through
// app.window_services and is skipped when there is no main window; the state changes all the same.
namespace vc::app {

// Leaves overlay mode, shows and (normal mode) activates the window, opens the panel; an open panel keeps its
// scroll offset.
void open_panel(App& app);
// Closes the settings panel and stays in window mode; no field keeps the keyboard and no colour editor stays open.
void close_panel(App& app);
// Closes the panel, starts overlay mode with a fresh fade and hint, shows the window unactivated, saves the
// settings.
void enter_overlay_mode(App& app);
// Puts click-through, activation and (normal mode) the z-order in line with the mode and the settings.
void apply_window_styles(App& app);
// The frame's hide button.
void hide_window(App& app);
// The double press on the title bar: maximises to the monitor's work area, or restores the rectangle from before.
// In normal mode the resulting rectangle becomes the saved one unless the window is minimised.
void toggle_maximised(App& app);

}  // namespace vc::app
