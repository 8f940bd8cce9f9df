#pragma once

#include "app/app.h"
#include "platform/shell.h"

// What lies over everything else: the first queued dialog, or else the what's-new card; never both in one frame.
namespace vc::app {

// A what's-new card or a dialog waits for the user, which keeps the start in window mode.
bool front_layer_waiting(const App& app);
void draw_front_layer(App& app, platform::Shell& shell);

}  // namespace vc::app
