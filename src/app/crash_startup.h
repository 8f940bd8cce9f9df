#pragma once

#include "app/app.h"

namespace vc::app {

// Normal mode, before the window opens: the process-wide fatal-error hook that writes crash reports.
void install_crash_hook();

// Normal start-up, after the what's-new card: old reports go, and the newest unseen one is offered.
void run_crash_startup(App& app);

}  // namespace vc::app
