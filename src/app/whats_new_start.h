#pragma once

#include "app/app.h"

namespace vc::app {

// Normal start-up, after the tray and the hotkeys: the what's-new card when this run follows an update, and the
// running version recorded as seen.
void prepare_whats_new(App& app);

}  // namespace vc::app
