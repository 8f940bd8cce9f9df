// Click-through on the real X server: a click over our window and a plain window below it reaches the plain window
// exactly while click-through is on.
#include "platform/shell.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None, Bool) would replace.
#include "support/linux/plain_x_window.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

namespace vc {
namespace {

// A plain window under the shell's, at the screen's top-left, on a connection of its own.
class PlainWindow {
public:
    bool open() const { return window_.open(); }

    // Whether a button press arrived since the last call.
    bool pressed() {
        bool any = false;
        while (XPending(window_.display()) > 0) {
            XEvent event;
            XNextEvent(window_.display(), &event);
            any = any || event.type == ButtonPress;
        }
        return any;
    }

private:
    test::PlainXWindow window_{{0, 0, 400, 400}, ButtonPressMask};
};

struct Outcome {
    bool plain_pressed = false;
    bool ours_pressed = false;
};

// Opens the shell over the plain window, sets click-through (turning it on first when it is to end off, so that
// the way back is what is checked), clicks at (150, 150) and watches both windows for a second.
Outcome click_over_both(PlainWindow& plain, bool click_through) {
    Outcome outcome;
    std::unique_ptr<platform::WindowServices> services;
    int frame = 0;
    double clicked_at = -1.0;
    platform::WindowConfig config;
    config.width = 300;
    config.height = 300;
    config.high_dpi = false;
    const auto run = platform::run_shell(config, [&](platform::Shell& shell) {
        ++frame;
        if (frame == 1) {
            shell.set_window_rect({50, 50, 300, 300});
            services = platform::make_window_services(shell.native_window());
            if (!services) {
                shell.stop();
                return;
            }
            services->set_click_through(true);
            if (!click_through) services->set_click_through(false);
            services->set_z_order(platform::ZOrder::Topmost);
            plain.pressed();
            return;
        }
        outcome.ours_pressed = outcome.ours_pressed || shell.input().pressed(platform::MouseButton::Left);
        outcome.plain_pressed = outcome.plain_pressed || plain.pressed();
        // Some frames first, so that the server has the window's place and input region.
        if (frame == 10) {
            EXPECT_EQ(std::system("xdotool mousemove 150 150 click 1"), 0);
            clicked_at = shell.time();
        }
        if (clicked_at >= 0.0 && shell.time() - clicked_at > 1.0) shell.stop();
    });
    EXPECT_TRUE(run.has_value()) << (run ? "" : run.error().what);
    EXPECT_TRUE(services != nullptr) << "no window services for the shell's window";
    return outcome;
}

TEST(ClickThrough, AClickReachesTheWindowBelowOnlyWhileOn) {
    PlainWindow plain;
    ASSERT_TRUE(plain.open()) << "no X display";
    struct Case {
        bool click_through;
        bool plain_pressed;
        bool ours_pressed;
    };
    for (const Case c : {Case{true, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(c.click_through ? "click-through on" : "click-through off");
        const Outcome outcome = click_over_both(plain, c.click_through);
        EXPECT_EQ(outcome.plain_pressed, c.plain_pressed);
        EXPECT_EQ(outcome.ours_pressed, c.ours_pressed);
    }
}

}  // namespace
}  // namespace vc
