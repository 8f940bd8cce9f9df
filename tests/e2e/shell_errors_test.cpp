// The shell on the real X server when the window system refuses a request: the loop ends with an error the program
// can act on, instead of Xlib's default handler ending the process on the spot.
#include "platform/shell.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>

namespace vc {
namespace {

TEST(ShellErrors, AnXErrorEndsTheLoopWithAnError) {
    int frames = 0;
    const auto result = platform::run_shell({}, [&](platform::Shell& shell) {
        if (++frames == 3) {
            // A window id that exists nowhere: the server answers BadWindow.
            auto* dpy = static_cast<Display*>(shell.native_window().display);
            XMapWindow(dpy, 0x7ffffff0);
            XSync(dpy, False);
        }
        if (frames == 100) shell.stop();
    });
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().what.find("X error"), std::string::npos) << result.error().what;
    EXPECT_EQ(frames, 3) << "the frame that caused it is the last";
}

// The stacking walks swallow the errors of their own requests (a window may vanish under them) but not one of a
// request made before them, which still ends the loop.
TEST(ShellErrors, AWalkOverTheStackLeavesAnEarlierRequestsErrorToTheShell) {
    int frames = 0;
    std::unique_ptr<platform::WindowServices> services;
    const auto result = platform::run_shell({}, [&](platform::Shell& shell) {
        ++frames;
        if (frames == 1) services = platform::make_window_services(shell.native_window());
        if (frames == 3) {
            ASSERT_NE(services, nullptr);
            EXPECT_TRUE(services->windows_above(1000).empty());
            EXPECT_FALSE(services->owns_point(-5000, -5000));
            (void)services->foreground_process();
        }
        if (frames == 5) {
            auto* dpy = static_cast<Display*>(shell.native_window().display);
            XMapWindow(dpy, 0x7ffffff0);  // no reply: the error comes back during the walk's round trips
            (void)services->windows_above(1000);
        }
        if (frames == 100) shell.stop();
    });
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().what.find("X error"), std::string::npos) << result.error().what;
    EXPECT_EQ(frames, 5) << "the walks before raised nothing";
}

}  // namespace
}  // namespace vc
