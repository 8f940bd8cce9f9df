/*
 * Asks Windows for the monitors and for one monitor's current refresh rate. list_monitors hands
 * its vector to add_monitor through the enumeration's LPARAM, then reorders it and drops the
 * primary flag, which only the ordering needs.
 */
#include "platform/windows/monitors_win32.h"

#include <algorithm>

namespace vc::platform::win {
namespace {

PixelRect from_rect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

struct Found {
    MonitorInfo info;
    bool primary = false;
};

BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM found) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) != FALSE) {
        reinterpret_cast<std::vector<Found>*>(found)->push_back(
            {{from_rect(info.rcMonitor), from_rect(info.rcWork)}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    // TRUE even after a failed query: FALSE would end the enumeration and lose the remaining
    // monitors.
    return TRUE;
}

}  // namespace

std::vector<MonitorInfo> list_monitors() {
    std::vector<Found> found;
    EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&found));
    // Stable, so the other monitors keep their enumeration order behind the primary.
    std::stable_partition(found.begin(), found.end(), [](const Found& f) { return f.primary; });
    std::vector<MonitorInfo> monitors;
    for (const Found& f : found) monitors.push_back(f.info);
    return monitors;
}

double refresh_rate_of(HMONITOR monitor) {
    MONITORINFOEXW info{};
    // The size of the EX structure makes GetMonitorInfoW fill szDevice too, the name
    // EnumDisplaySettingsW needs.
    info.cbSize = sizeof info;
    if (monitor == nullptr || GetMonitorInfoW(monitor, &info) == FALSE) return 0.0;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) == FALSE) return 0.0;
    // 0 and 1 stand for the hardware's default rate, which the system does not name.
    return mode.dmDisplayFrequency > 1 ? static_cast<double>(mode.dmDisplayFrequency) : 0.0;
}

}  // namespace vc::platform::win
