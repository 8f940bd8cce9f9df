#include "platform/linux/x11_stacking.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <iterator>

namespace vc::platform::x11 {
namespace {

// While alive, errors of the requests made on `dpy` since its start are swallowed; every other error, an earlier
// request's above all, goes on to the handler before. Every walk here ends with a request that has a reply, and the
// server answers in order, so once it returned every error of its requests has been seen: no sync is needed at
// either end, and a sync is a round trip to the server.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* dpy) {
        display_ = dpy;
        first_serial_ = NextRequest(dpy);
        previous_ = XSetErrorHandler(swallow);
    }
    ~ErrorTrap() {
        XSetErrorHandler(previous_);
        display_ = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    static int swallow(Display* dpy, XErrorEvent* event) {
        if (dpy == display_ && event->serial >= first_serial_) return 0;
        return previous_ != nullptr ? previous_(dpy, event) : 0;
    }
    static inline Display* display_ = nullptr;
    static inline unsigned long first_serial_ = 0;
    static inline XErrorHandler previous_ = nullptr;
};

std::optional<unsigned long> first_cardinal(Display* dpy, Window window, const char* property, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, property, False), 0, 1, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        value = reinterpret_cast<const unsigned long*>(data)[0];  // Xlib hands 32-bit items over as longs
    }
    if (data != nullptr) XFree(data);
    return value;
}

std::vector<Window> children_of(Display* dpy, Window window, Window* parent = nullptr) {
    Window root = 0, up = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> children;
    if (XQueryTree(dpy, window, &root, &up, &list, &count) != 0) children.assign(list, list + count);
    if (list != nullptr) XFree(list);
    if (parent != nullptr) *parent = up;
    return children;
}

// _NET_WM_PID sits on the client window; a window manager's frame holds the client as a child.
std::optional<std::uint32_t> process_of(Display* dpy, Window top) {
    if (const auto pid = first_cardinal(dpy, top, "_NET_WM_PID", XA_CARDINAL)) return static_cast<std::uint32_t>(*pid);
    for (const Window child : children_of(dpy, top)) {
        if (const auto pid = first_cardinal(dpy, child, "_NET_WM_PID", XA_CARDINAL)) {
            return static_cast<std::uint32_t>(*pid);
        }
    }
    return std::nullopt;
}

Window top_level_untrapped(Display* dpy, Window window) {
    const Window root = DefaultRootWindow(dpy);
    for (Window w = window;;) {
        Window parent = 0;
        (void)children_of(dpy, w, &parent);
        if (parent == 0 || parent == root) return w;
        w = parent;
    }
}

}  // namespace

Window top_level_of(Display* dpy, Window window) {
    const ErrorTrap trap(dpy);
    return top_level_untrapped(dpy, window);
}

std::vector<StackedWindow> windows_above(Display* dpy, Window window, std::size_t limit) {
    const ErrorTrap trap(dpy);
    const Window top = top_level_untrapped(dpy, window);
    const std::vector<Window> stack = children_of(dpy, DefaultRootWindow(dpy));  // bottom first
    const auto ours = std::find(stack.begin(), stack.end(), top);
    std::vector<StackedWindow> above;
    if (ours == stack.end()) return above;
    for (auto it = std::next(ours); it != stack.end() && above.size() < limit; ++it) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(dpy, *it, &a) == 0) continue;  // gone meanwhile
        const std::int32_t border = 2 * a.border_width;
        above.push_back({process_of(dpy, *it).value_or(0), a.map_state == IsViewable,
                         PixelRect{a.x, a.y, a.width + border, a.height + border}});
    }
    return above;
}

std::optional<std::uint32_t> foreground_process(Display* dpy) {
    const ErrorTrap trap(dpy);
    Window focused = 0;
    if (const auto active = first_cardinal(dpy, DefaultRootWindow(dpy), "_NET_ACTIVE_WINDOW", XA_WINDOW)) {
        focused = static_cast<Window>(*active);
    } else {
        int revert = 0;
        XGetInputFocus(dpy, &focused, &revert);
        if (focused == PointerRoot) focused = 0;
    }
    if (focused == 0) return std::nullopt;
    return process_of(dpy, top_level_untrapped(dpy, focused));
}

}  // namespace vc::platform::x11
