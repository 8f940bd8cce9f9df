#pragma once

#include "app/app.h"
#include "platform/shell.h"

namespace vc::app {

// The second half of the start-up, once App exists. Does nothing in the test modes.
void init_window(App& app, platform::Shell& shell);

// Runs right before every orderly exit: remembers the window rectangle and saves the settings (normal mode).
void shutdown(App& app, platform::Shell& shell);

// Ends the process at once. Detached worker threads may still run, so static destructors are skipped.
[[noreturn]] void end_process(int exit_code);

}  // namespace vc::app
