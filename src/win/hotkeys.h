#pragma once

#include "app/app.h"

// The two global hotkeys: the settings hotkey and the history hotkey, registered on the tray window.
namespace vc::win {

// (Re)registers both from the settings, normal mode only, and reports the first failure as a toast (the settings
// hotkey's before the history hotkey's). Both are released first, so that swapping the two combinations, or
// making them equal, never finds one of ours still holding the other's keys. Equal hotkeys register the settings
// hotkey alone and say so.
void register_hotkeys(app::App& app);

// Once a frame, before the commands run: presses that the backend collects (Linux) become their commands.
void poll_hotkeys(app::App& app);

// Shutdown: both hotkeys are unregistered.
void release_hotkeys(app::App& app);

}  // namespace vc::win
