// The X11 window services' view of the stacking order on the real X server: which window a point belongs to, the
// windows above ours, the focused window's process, and the start-up's base style at the bottom and back on top.
#include "platform/os.h"
#include "platform/shell.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None, Bool) would replace.
#include "support/linux/plain_x_window.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace vc {
namespace {

constexpr platform::PixelRect kPlain{100, 100, 100, 100};

bool listed_above(const platform::WindowServices& services) {
    return std::ranges::count(services.windows_above(1000), platform::StackedWindow{0, true, kPlain}) == 1;
}

bool accepts_drops(const platform::NativeWindow& native) {
    auto* dpy = static_cast<Display*>(native.display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy, native.window, XInternAtom(dpy, "XdndAware", False), 0, 1, False, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return type != 0;
}

TEST(X11Stacking, BottomPutsTheOtherWindowInFrontAndBackOnTopUndoesIt) {
    const test::PlainXWindow other(kPlain);  // opens below ours
    ASSERT_TRUE(other.open()) << "no X display";
    std::unique_ptr<platform::WindowServices> services;
    int frame = 0;
    platform::WindowConfig config;
    config.width = config.height = 300;
    config.high_dpi = false;
    const auto run = platform::run_shell(config, [&](platform::Shell& shell) {
        ++frame;
        if (frame == 1) {
            shell.set_window_rect({50, 50, 300, 300});
            services = platform::make_window_services(shell.native_window());
            if (!services) shell.stop();
        } else if (frame == 5) {
            EXPECT_TRUE(services->owns_point(120, 120));
            EXPECT_FALSE(services->owns_point(20, 20)) << "the root's, not ours";
            EXPECT_FALSE(listed_above(*services));
            EXPECT_TRUE(accepts_drops(shell.native_window())) << "the shell announces drops";
            services->apply_base_style(platform::ZOrder::Bottom);
        } else if (frame == 10) {
            EXPECT_FALSE(services->owns_point(120, 120));
            EXPECT_TRUE(services->owns_point(60, 60));
            EXPECT_TRUE(listed_above(*services));
            EXPECT_FALSE(accepts_drops(shell.native_window()));
            XSetInputFocus(other.display(), shell.native_window().window, RevertToParent, CurrentTime);
            XSync(other.display(), False);
            EXPECT_EQ(services->foreground_process(), platform::process_id());
            services->put_back_on_top();
        } else if (frame == 15) {
            EXPECT_TRUE(services->owns_point(120, 120));
            EXPECT_FALSE(listed_above(*services));
            shell.stop();
        }
    });
    EXPECT_TRUE(run.has_value()) << (run ? "" : run.error().what);
    EXPECT_EQ(frame, 15);
}

// Restacks are announced: another client raising its window is news, and it wakes a loop that waits for 30 s.
TEST(X11Stacking, ARestackByAnotherClientIsNewsThatWakesTheWaitingLoop) {
    const test::PlainXWindow other(kPlain);
    ASSERT_TRUE(other.open()) << "no X display";
    std::unique_ptr<platform::WindowServices> services;
    int frame = 0;
    double asleep_at = 0.0, woken_at = 0.0;
    const auto run = platform::run_shell({}, [&](platform::Shell& shell) {
        ++frame;
        shell.skip_present();
        if (frame == 1) {
            services = platform::make_window_services(shell.native_window());
            if (!services) shell.stop();
        } else if (frame == 5) {
            EXPECT_EQ(services->take_stacking_news(), std::optional<bool>{true}) << "the first look is always due";
            EXPECT_EQ(services->take_stacking_news(), std::optional<bool>{false});
            EXPECT_EQ(services->stacking_news_waiting(), std::optional<bool>{false});
            XRaiseWindow(other.display(), other.window());
            XSync(other.display(), False);
            shell.wait_before_next_frame(30.0);
            asleep_at = shell.time();
        } else if (frame > 5) {
            // The raise also sends our own window events, which may end a wait before the news is seen.
            if (services->stacking_news_waiting() != std::optional<bool>{true}) {
                if (shell.time() - asleep_at > 10.0) {
                    ADD_FAILURE() << "no news of the raise";
                    shell.stop();
                }
                shell.wait_before_next_frame(30.0);
                return;
            }
            woken_at = shell.time();
            EXPECT_EQ(services->take_stacking_news(), std::optional<bool>{true});
            EXPECT_EQ(services->take_stacking_news(), std::optional<bool>{false});
            shell.stop();
        }
    });
    EXPECT_TRUE(run.has_value()) << (run ? "" : run.error().what);
    EXPECT_LT(frame, 20);
    EXPECT_LT(woken_at - asleep_at, 5.0) << "woken by the news, not by the time-out";
}

}  // namespace
}  // namespace vc
