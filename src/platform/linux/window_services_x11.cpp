// WindowServices on X11: Xlib with the XShape and RandR extensions and EWMH requests to the window manager.
// [x] click-through (empty input shape), no-activate (input hint), topmost (_NET_WM_STATE_ABOVE), bottom
//     (XLowerWindow), show without focus, hide, activate, move and resize, work areas, polled pointer
// [x] the window under a point (the root's child there, against our top level)
// [x] base style: drops refused (no XdndAware), the z-order; per-pixel alpha is the shell's ARGB visual and there
//     is no blur to turn off
// [x] icons: the shell already sets _NET_WM_ICON from its window config, in more sizes than these two
// [x] the windows above ours from the root's stacking order, processes from _NET_WM_PID; restacks and the active
//     window announced on a connection of our own (StackingWatch)
// [x] the styles in force, read back from the server: an empty input shape, the input hint, _NET_WM_STATE_ABOVE
//     (which only a window manager sets)
#include "platform/window_services.h"

#include "platform/linux/stacking_watch.h"
#include "platform/linux/x11_stacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

// Kept apart from the GLFW shell: Xlib's macros would clash with the shell's names.
namespace vc::platform {
namespace {

// _NET_WM_STATE client-message actions (EWMH).
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourceApplication = 1;

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const std::int64_t left = std::max(a.x, b.x);
    const std::int64_t top = std::max(a.y, b.y);
    const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
    const std::int64_t bottom = std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
    if (right <= left || bottom <= top) return {};
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
            static_cast<std::int32_t>(bottom - top)};
}

std::int64_t distance_squared(const PixelRect& r, std::int64_t x, std::int64_t y) {
    const std::int64_t dx = std::max({std::int64_t{r.x} - x, std::int64_t{0}, x - (std::int64_t{r.x} + r.width)});
    const std::int64_t dy = std::max({std::int64_t{r.y} - y, std::int64_t{0}, y - (std::int64_t{r.y} + r.height)});
    return dx * dx + dy * dy;
}

class X11WindowServices final : public WindowServices {
public:
    X11WindowServices(Display* dpy, Window window)
        : dpy_(dpy), window_(window), root_(DefaultRootWindow(dpy)), stacking_(StackingWatch::open(DisplayString(dpy))) {}

    void set_click_through(bool on) override {
        if (on) {
            // An empty input region: the pointer sees through the window to the one below.
            XShapeCombineRectangles(dpy_, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        } else {
            XShapeCombineMask(dpy_, window_, ShapeInput, 0, 0, None, ShapeSet);
        }
        XFlush(dpy_);
    }

    void set_no_activate(bool on) override {
        // ICCCM: a window whose input hint is false is not given the focus by the window manager.
        XWMHints* hints = XGetWMHints(dpy_, window_);
        XWMHints fresh{};
        XWMHints* h = hints != nullptr ? hints : &fresh;
        h->flags |= InputHint;
        h->input = on ? False : True;
        XSetWMHints(dpy_, window_, h);
        if (hints != nullptr) XFree(hints);
        XFlush(dpy_);
    }

    void set_z_order(ZOrder order) override {
        switch (order) {
            case ZOrder::Topmost:
                send_state(kStateAdd);
                XRaiseWindow(dpy_, window_);
                break;
            case ZOrder::NotTopmost:
                send_state(kStateRemove);
                break;
            case ZOrder::Bottom:
                send_state(kStateRemove);
                XLowerWindow(dpy_, window_);
                break;
        }
        XFlush(dpy_);
    }

    void put_back_on_top() override {
        XRaiseWindow(dpy_, window_);
        XFlush(dpy_);
    }

    void show_no_activate() override {
        // Asks the window manager not to focus the window on this map (EWMH _NET_WM_USER_TIME 0).
        const long zero = 0;
        XChangeProperty(dpy_, window_, atom("_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&zero), 1);
        XMapWindow(dpy_, window_);
        XFlush(dpy_);
    }

    void hide() override {
        XUnmapWindow(dpy_, window_);
        XFlush(dpy_);
    }

    void activate() override {
        XRaiseWindow(dpy_, window_);
        send_client_message(atom("_NET_ACTIVE_WINDOW"), kSourceApplication, CurrentTime, 0);
        XFlush(dpy_);
    }

    bool minimised() const override {
        const Atom wm_state = atom("WM_STATE");
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool iconic = false;
        if (XGetWindowProperty(dpy_, window_, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after, &data) ==
                Success &&
            data != nullptr) {
            iconic = format == 32 && count >= 1 && reinterpret_cast<const long*>(data)[0] == IconicState;
        }
        if (data != nullptr) XFree(data);
        return iconic;
    }

    AppliedStyles applied_styles() const override {
        AppliedStyles styles;
        int count = -1;  // left alone when the request fails
        int ordering = 0;
        XRectangle* input = XShapeGetRectangles(dpy_, window_, ShapeInput, &count, &ordering);
        if (input != nullptr) XFree(input);
        styles.click_through = count == 0;
        if (XWMHints* hints = XGetWMHints(dpy_, window_)) {
            styles.no_activate = (hints->flags & InputHint) != 0 && hints->input == False;
            XFree(hints);
        }
        styles.topmost = has_state(atom("_NET_WM_STATE_ABOVE"));
        return styles;
    }

    PixelRect window_rect() const override {
        Window root = 0, child = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (XGetGeometry(dpy_, window_, &root, &x, &y, &width, &height, &border, &depth) == 0) return {};
        XTranslateCoordinates(dpy_, window_, root_, 0, 0, &x, &y, &child);
        return {x, y, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    }

    void set_window_rect(PixelRect rect) override {
        XMoveResizeWindow(dpy_, window_, rect.x, rect.y, static_cast<unsigned>(std::max(rect.width, 1)),
                          static_cast<unsigned>(std::max(rect.height, 1)));
        XFlush(dpy_);
    }

    std::optional<PixelRect> monitor_work_area() const override {
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(dpy_, root_, True, &count);
        if (monitors == nullptr) return std::nullopt;
        const PixelRect w = window_rect();
        const std::int64_t cx = std::int64_t{w.x} + w.width / 2;
        const std::int64_t cy = std::int64_t{w.y} + w.height / 2;
        std::optional<PixelRect> nearest;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (int i = 0; i < count; ++i) {
            const PixelRect m{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
            if (const std::int64_t d = distance_squared(m, cx, cy); d < best) {
                best = d;
                nearest = m;
            }
        }
        XRRFreeMonitors(monitors);
        if (!nearest) return std::nullopt;
        // _NET_WORKAREA spans the whole desktop; its part on this monitor is the monitor's work area.
        if (const auto desktop = desktop_work_area()) {
            const PixelRect part = intersect(*nearest, *desktop);
            if (part.width > 0 && part.height > 0) return part;
        }
        return nearest;
    }

    std::optional<PixelRect> desktop_work_area() const override {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<PixelRect> area;
        if (XGetWindowProperty(dpy_, root_, atom("_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr && format == 32 && count >= 4) {
            const long* v = reinterpret_cast<const long*>(data);
            area = PixelRect{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                             static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3])};
        }
        if (data != nullptr) XFree(data);
        return area;
    }

    std::optional<PointerState> pointer() const override {
        Window root = 0, child = 0;
        int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
        unsigned mask = 0;
        if (XQueryPointer(dpy_, root_, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask) == False) {
            return std::nullopt;  // the pointer is on another screen
        }
        return PointerState{root_x, root_y, (mask & Button1Mask) != 0};
    }

    bool owns_point(std::int32_t x, std::int32_t y) const override {
        Window child = 0;
        int at_x = 0, at_y = 0;
        // From the root to itself, the child named is the top-level window at that point.
        if (XTranslateCoordinates(dpy_, root_, root_, x, y, &at_x, &at_y, &child) == False) return false;
        if (child == window_) return true;  // no window manager's frame around ours
        return child != None && child == x11::top_level_of(dpy_, window_);
    }

    void apply_base_style(ZOrder order) override {
        XDeleteProperty(dpy_, window_, atom("XdndAware"));  // drag sources then offer it nothing
        set_z_order(order);
    }

    void set_icons(const PngIcon&, const PngIcon&) override {}

    std::vector<StackedWindow> windows_above(std::size_t limit) const override {
        return x11::windows_above(dpy_, window_, limit);
    }

    std::optional<std::uint32_t> foreground_process() const override { return x11::foreground_process(dpy_); }

    std::optional<bool> take_stacking_news() override {
        if (!stacking_) return std::nullopt;
        return stacking_->take();
    }
    std::optional<bool> stacking_news_waiting() const override {
        if (!stacking_) return std::nullopt;
        return stacking_->waiting();
    }

private:
    Atom atom(const char* name) const { return XInternAtom(dpy_, name, False); }

    // Whether the window's _NET_WM_STATE lists the state.
    bool has_state(Atom state) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(dpy_, window_, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr && format == 32) {
            const Atom* states = reinterpret_cast<const Atom*>(data);
            found = std::find(states, states + count, state) != states + count;
        }
        if (data != nullptr) XFree(data);
        return found;
    }

    void send_state(long action) {
        send_client_message(atom("_NET_WM_STATE"), action, static_cast<long>(atom("_NET_WM_STATE_ABOVE")), 0);
    }

    // EWMH requests go to the root window, where the window manager listens; without one they do nothing.
    void send_client_message(Atom type, long a, long b, long c) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = a;
        event.xclient.data.l[1] = b;
        event.xclient.data.l[2] = c;
        event.xclient.data.l[3] = kSourceApplication;
        XSendEvent(dpy_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    }

    Display* dpy_;
    Window window_;
    Window root_;
    std::unique_ptr<StackingWatch> stacking_;  // null when a second connection cannot be opened
};

}  // namespace

std::unique_ptr<WindowServices> make_window_services(NativeWindow window) {
    if (window.window == 0 || window.display == nullptr) return nullptr;
    return std::make_unique<X11WindowServices>(static_cast<Display*>(window.display),
                                               static_cast<Window>(window.window));
}

}  // namespace vc::platform
