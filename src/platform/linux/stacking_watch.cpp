#include "platform/linux/stacking_watch.h"

#include <utility>

namespace vc::platform {

std::unique_ptr<StackingWatch> StackingWatch::open(const char* display_name) {
    Display* dpy = XOpenDisplay(display_name);
    if (dpy == nullptr) return nullptr;
    return std::unique_ptr<StackingWatch>(new StackingWatch(dpy));
}

StackingWatch::StackingWatch(Display* dpy) : dpy_(dpy) {
    // Structure changes of the root's children (map, unmap, restack, move) and the root's properties, which hold
    // the window manager's _NET_ACTIVE_WINDOW.
    XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask | PropertyChangeMask);
    XFlush(dpy_);
    wake_.emplace(ConnectionNumber(dpy_));
}

StackingWatch::~StackingWatch() {
    wake_.reset();  // the watch ends before its descriptor closes
    XCloseDisplay(dpy_);
}

bool StackingWatch::waiting() const { return first_ || wake_->woke(); }

bool StackingWatch::take() {
    bool changed = std::exchange(first_, false);
    while (XPending(dpy_) > 0) {
        XEvent event;
        XNextEvent(dpy_, &event);
        changed = true;
    }
    wake_->taken();
    return changed;
}

}  // namespace vc::platform
