#pragma once

#include "platform/window_services.h"

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The stacking order and window ownership as X sees them, for the X11 window services. Other clients' windows can
// vanish between two requests; the errors that causes are kept from the shell's error watch and the window skipped.
namespace vc::platform::x11 {

// The child of the root that holds `window`: the window manager's frame around it, or the window itself.
Window top_level_of(Display* dpy, Window window);

// The root's children above `window`'s top level, nearest first, at most `limit`.
std::vector<StackedWindow> windows_above(Display* dpy, Window window, std::size_t limit);

// The process of the active window (EWMH), or else of the window with the input focus; nothing when neither is
// known or the window names no process.
std::optional<std::uint32_t> foreground_process(Display* dpy);

}  // namespace vc::platform::x11
