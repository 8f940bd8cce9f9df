#pragma once

#include "platform/shell.h"

#include <cstdint>
#include <memory>
#include <vector>

// System-wide key combinations, pressed while any program has the focus. Keys are Windows virtual-key codes and
// modifiers the RegisterHotKey bits on every target. Backends: RegisterHotKey on the tray window on Windows;
// XGrabKey on the root window through an X connection of its own on Linux.
namespace vc::platform {

inline constexpr std::uint32_t kModAlt = 0x1;
inline constexpr std::uint32_t kModControl = 0x2;
inline constexpr std::uint32_t kModShift = 0x4;
inline constexpr std::uint32_t kModWin = 0x8;
inline constexpr std::uint32_t kModNoRepeat = 0x4000;  // holding the keys down reports one press, not a stream

class GlobalHotkeys {
public:
    virtual ~GlobalHotkeys() = default;

    // False when the key has no place on this keyboard or the combination is taken, by another program or by
    // another id of ours. Registering a live id again replaces it.
    virtual bool register_hotkey(std::uint32_t id, std::uint32_t modifiers, std::uint32_t vk) = 0;
    virtual void unregister_hotkey(std::uint32_t id) = 0;
    // The ids pressed since the last call, oldest first. Never blocks. On Linux a press wakes the UI thread
    // (wake_ui), which then takes it here. On Windows the presses arrive at the tray window as messages instead,
    // which wake the loop themselves, so there this is always empty.
    virtual std::vector<std::uint32_t> take_presses() = 0;
};

// On `tray_window` (Windows); Linux opens its own connection to the display and ignores it. Null when there is
// nothing to register on (no tray window, no X display).
std::unique_ptr<GlobalHotkeys> make_global_hotkeys(NativeWindow tray_window);

}  // namespace vc::platform
