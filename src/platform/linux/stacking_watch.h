#pragma once

#include "platform/linux/readable_wake.h"

#include <X11/Xlib.h>

#include <memory>
#include <optional>

namespace vc::platform {

// Restacks of the top-level windows and changes of the window manager's active window, announced by the X server on
// a connection of our own: each wakes the UI thread, so a check that only matters after such a change need not
// look on a clock.
class StackingWatch {
public:
    // Nothing when the display cannot be opened a second time.
    static std::unique_ptr<StackingWatch> open(const char* display_name);
    ~StackingWatch();
    StackingWatch(const StackingWatch&) = delete;
    StackingWatch& operator=(const StackingWatch&) = delete;

    // A change came since the last take(), or none has been taken yet.
    bool waiting() const;
    // Whether a change came since the last call (the first call says yes); takes what the server sent.
    bool take();

private:
    explicit StackingWatch(Display* dpy);

    Display* dpy_;
    bool first_ = true;
    std::optional<ReadableWake> wake_;
};

}  // namespace vc::platform
