// The shell on the real X server when the window system refuses a request: the loop ends with an error the program
// can act on, instead of Xlib's default handler ending the process on the spot.
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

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

}  // namespace
}  // namespace vc
