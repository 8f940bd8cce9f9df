#pragma once

#include "app/app.h"
#include "app/wait_hint.h"
#include "platform/shell.h"

namespace vc::app {

// One turn of the program on the UI thread, in a fixed order: clock and scale, commands, worker results, timed
// checks, input, drawing, autosave. Never blocks. Returns how long the loop should sleep before the next turn.
WaitHint frame(App& app, platform::Shell& shell);

// A display-scale change that large invalidates every cached layout; smaller wobbles are ignored.
inline constexpr float kScaleChangeThreshold = 0.01f;

}  // namespace vc::app
