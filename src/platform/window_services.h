#pragma once

#include "platform/shell.h"

#include <cstdint>
#include <memory>
#include <optional>

// The window-system calls behind the overlay and window modes, on the main window directly. The shell's own calls
// would activate or focus the window; these never do unless asked to. Backends: Xlib (XShape, EWMH) on Linux,
// Win32 extended styles on Windows.
namespace vc::platform {

enum class ZOrder : std::uint8_t { Topmost, NotTopmost, Bottom };

// In screen pixels; read from the window system, so it is right even while clicks pass through the window.
struct PointerState {
    std::int32_t x = 0, y = 0;
    bool primary_down = false;
    friend bool operator==(const PointerState&, const PointerState&) = default;
};

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Clicks pass through the window to whatever lies below.
    virtual void set_click_through(bool on) = 0;
    // The window is never activated and never takes the keyboard focus.
    virtual void set_no_activate(bool on) = 0;
    virtual void set_z_order(ZOrder order) = 0;
    // Shows the window without activating it.
    virtual void show_no_activate() = 0;
    virtual void hide() = 0;
    // Brings the window to the foreground with the keyboard focus.
    virtual void activate() = 0;
    virtual bool minimised() const = 0;

    // The outer rectangle; moving and resizing it does not activate the window.
    virtual PixelRect window_rect() const = 0;
    virtual void set_window_rect(PixelRect rect) = 0;
    // The work area of the monitor the window is on (nearest), and of the whole desktop; nothing when unknown.
    virtual std::optional<PixelRect> monitor_work_area() const = 0;
    virtual std::optional<PixelRect> desktop_work_area() const = 0;

    virtual std::optional<PointerState> pointer() const = 0;
};

// The backend for `window`; null when the window has no handle.
std::unique_ptr<WindowServices> make_window_services(NativeWindow window);

}  // namespace vc::platform
