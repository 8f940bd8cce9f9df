#pragma once

#include <cstdint>
#include <vector>

// The tray window and the global hotkeys know nothing of the application state, so they leave commands here and
// the frame runs them at its start.
namespace vc::win {

enum class AppCommand : std::uint8_t {
    SettingsHotkey = 0,
    HistoryHotkey = 1,
    TrayClick = 2,
    TrayOverlayToggle = 3,
    TraySettings = 4,
    TraySupport = 5,
    TrayDonate = 6,
    TrayQuit = 7,
};

// Appends to the process-wide queue and wakes the UI thread; safe from any thread.
void push_command(AppCommand command);

// Everything queued so far, oldest first, leaving the queue empty. The lock is held only for the swap.
std::vector<AppCommand> take_commands();

}  // namespace vc::win
