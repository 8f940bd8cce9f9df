#pragma once

#include "platform/shell.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The window-system calls behind the overlay and window modes, on the main window directly. The shell's own calls
// would activate or focus the window; these never do unless asked to. Backends: Xlib (XShape, EWMH) on Linux,
// Win32 styles and DWM on Windows.
namespace vc::platform {

enum class ZOrder : std::uint8_t { Topmost, NotTopmost, Bottom };

// In screen pixels; read from the window system, so it is right even while clicks pass through the window.
struct PointerState {
    std::int32_t x = 0, y = 0;
    bool primary_down = false;
    friend bool operator==(const PointerState&, const PointerState&) = default;
};

// A square icon as a complete PNG file, the form the Windows icon calls take.
struct PngIcon {
    std::int32_t edge = 0;
    std::vector<std::uint8_t> png;
};

// A window of the desktop stacked above ours, as the topmost guard sees it.
struct StackedWindow {
    std::uint32_t process = 0;  // 0 when the window system does not say
    bool visible = false;
    PixelRect rect;
    friend bool operator==(const StackedWindow&, const StackedWindow&) = default;
};

// The window's styles as the window system holds them now, read back rather than remembered from the requests.
struct AppliedStyles {
    bool click_through = false;
    bool no_activate = false;
    bool topmost = false;
    friend bool operator==(const AppliedStyles&, const AppliedStyles&) = default;
};

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Clicks pass through the window to whatever lies below.
    virtual void set_click_through(bool on) = 0;
    // The window is never activated and never takes the keyboard focus.
    virtual void set_no_activate(bool on) = 0;
    virtual void set_z_order(ZOrder order) = 0;
    // Back on top of every other topmost window, leaving owned windows where they are.
    virtual void put_back_on_top() = 0;
    // Shows the window without activating it.
    virtual void show_no_activate() = 0;
    virtual void hide() = 0;
    // Brings the window to the foreground with the keyboard focus.
    virtual void activate() = 0;
    virtual bool minimised() const = 0;
    virtual AppliedStyles applied_styles() const = 0;

    // The outer rectangle; moving and resizing it does not activate the window.
    virtual PixelRect window_rect() const = 0;
    virtual void set_window_rect(PixelRect rect) = 0;
    // The work area of the monitor the window is on (nearest), and of the whole desktop; nothing when unknown.
    virtual std::optional<PixelRect> monitor_work_area() const = 0;
    virtual std::optional<PixelRect> desktop_work_area() const = 0;

    virtual std::optional<PointerState> pointer() const = 0;
    // Whether the window under the screen point is ours, not one in front of it.
    virtual bool owns_point(std::int32_t x, std::int32_t y) const = 0;

    // Once after the window opens: a plain borderless window with per-pixel alpha and no blur, that refuses
    // dropped files, placed at `order`.
    virtual void apply_base_style(ZOrder order) = 0;
    // The title bar's (small) and the task bar's (big) icons.
    virtual void set_icons(const PngIcon& small, const PngIcon& big) = 0;

    // The windows above ours, nearest first, at most `limit` of them.
    virtual std::vector<StackedWindow> windows_above(std::size_t limit) const = 0;
    // The process of the window with the keyboard focus; nothing when no window has it.
    virtual std::optional<std::uint32_t> foreground_process() const = 0;
    // Whether the stacking order or the focused window may have changed since the last call. Where the window
    // system announces such changes (X11: restacks of the top-level windows, the active window) each one wakes the
    // UI thread, and the first call says yes. Where it does not (Windows) there is no answer, and the caller looks
    // on its own clock.
    virtual std::optional<bool> take_stacking_news() = 0;
    // Whether such news waits, without taking it; the same "no answer" where none is announced.
    virtual std::optional<bool> stacking_news_waiting() const = 0;
};

// The backend for `window`; null when the window has no handle.
std::unique_ptr<WindowServices> make_window_services(NativeWindow window);

}  // namespace vc::platform
