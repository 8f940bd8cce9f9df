#pragma once

#include "platform/shell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The hidden tray window with the notification-area icon and its menu. It knows nothing of the application: every
// input goes to a handler, and the menu is read from one each time it opens. Backends: a message-only Win32 window
// with Shell_NotifyIconW on Windows; elsewhere a recording host (a bare X server has no tray), see tray_recording.h.
namespace vc::platform {

struct TrayInput {
    enum class Kind : std::uint8_t { Hotkey, LeftClick, MenuChoice };
    Kind kind = Kind::LeftClick;
    std::uint32_t id = 0;  // the hotkey id or the chosen menu item's id
    friend bool operator==(const TrayInput&, const TrayInput&) = default;
};

// One entry of the popup menu, top to bottom; id 0 is a separator.
struct TrayMenuItem {
    std::uint32_t id = 0;
    std::string label;
    friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

struct TrayHandlers {
    std::function<void(TrayInput)> input;
    std::function<std::vector<TrayMenuItem>()> menu;
};

class TrayHost {
public:
    virtual ~TrayHost() = default;

    // Adds the icon (a 32-pixel PNG) with its tooltip; false when the icon could not be made or the system refused
    // it. The icon is kept either way and added again whenever the taskbar is recreated.
    virtual bool add_icon(std::span<const std::uint8_t> png, std::string_view tooltip) = 0;
    // Takes the icon away when one was added at any time since the last removal, also when only a re-add after a
    // taskbar restart got it there: otherwise a dead icon would stay behind the process. No re-add follows.
    virtual void remove_icon() = 0;
    // The window the global hotkeys are registered on: an HWND; 0 where the host has no window.
    virtual NativeWindow native() const = 0;
};

// The tray window; null when it cannot be made. One per process: the window procedure has no other way to its
// handlers, which run on the UI thread while the shell pumps messages.
std::unique_ptr<TrayHost> make_tray_host(TrayHandlers handlers);

}  // namespace vc::platform
