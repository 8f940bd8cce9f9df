#pragma once

#include "platform/shell.h"

#include <windows.h>

#include <vector>

// The display monitors as the shell reports them.
namespace vc::platform::win {

// Every monitor with its work area, the primary one first; empty when the system names none.
std::vector<MonitorInfo> list_monitors();

// The monitor's refresh rate in Hz; 0 when the system does not say. Asks the display driver, which can take
// milliseconds: callers keep the answer until the monitor or the display settings change.
double refresh_rate_of(HMONITOR monitor);

}  // namespace vc::platform::win
