#pragma once

#include "platform/shell.h"

#include <X11/Xlib.h>

namespace vc::test {

// A plain window of another X client: a connection of its own, mapped at `rect`, selecting `event_mask`. Made
// before the shell's window, it lies below that.
class PlainXWindow {
public:
    explicit PlainXWindow(platform::PixelRect rect, long event_mask = NoEventMask) : dpy_(XOpenDisplay(nullptr)) {
        if (dpy_ == nullptr) return;
        window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), rect.x, rect.y, static_cast<unsigned>(rect.width),
                                      static_cast<unsigned>(rect.height), 0, 0, 0);
        XSelectInput(dpy_, window_, event_mask);
        XMapWindow(dpy_, window_);
        XSync(dpy_, False);
    }
    ~PlainXWindow() {
        if (dpy_ == nullptr) return;
        XDestroyWindow(dpy_, window_);
        XCloseDisplay(dpy_);
    }
    PlainXWindow(const PlainXWindow&) = delete;
    PlainXWindow& operator=(const PlainXWindow&) = delete;

    bool open() const { return dpy_ != nullptr; }
    Display* display() const { return dpy_; }
    Window window() const { return window_; }

private:
    Display* dpy_;
    Window window_ = 0;
};

}  // namespace vc::test
