#pragma once

#include "app/app.h"
#include "app/window_drag.h"
#include "app/window_modes.h"

// Steps of the start-up and the frame whose subsystems come later: each is a named point where that subsystem
// plugs in, and does nothing (or the least that keeps the program honest) until then.
namespace vc::app {

// Screenshot mode: the sample messages and the page asked for.
void prepare_screenshot(App& app, const LaunchOptions& options);

}  // namespace vc::app
