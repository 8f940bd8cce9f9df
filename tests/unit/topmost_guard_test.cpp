/*
 * Checks the guard that puts the main window back on top when a window of the foreground
 * application covers it. The first test feeds lists of stacked windows to the pure overlap check.
 * The others run the guard on an App whose window services are a fake that records calls, moving
 * the clock by hand because looks are limited to one every quarter second. The last test goes
 * through a whole frame to show in which run modes the guard works.
 */
#include "app/topmost_guard.h"
#include "app/app.h"
#include "app/frame.h"
#include "platform/os.h"
#include "support/fake_shell.h"
#include "support/fake_window_services.h"
#include "support/local_services.h"
#include "win/command_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vc::app {
namespace {

using platform::PixelRect;
using platform::StackedWindow;

constexpr std::uint32_t kOwn = 10;
constexpr std::uint32_t kForeground = 20;
constexpr std::uint32_t kOther = 30;
// Position, then size, so the right edge is at 500 and the bottom edge at 700. The cases below are
// built around those numbers.
constexpr PixelRect kOurs{100, 100, 400, 600};

TEST(TopmostGuard, OnlyAVisibleOverlappingWindowOfTheForegroundApplicationCounts) {
    struct Case {
        const char* what;
        std::vector<StackedWindow> above;
        std::uint32_t foreground;
        bool covered;
    };
    const StackedWindow over{kForeground, true, {300, 300, 50, 50}};
    // Edges that meet do not overlap: a window from x 50 with a width of 50 ends at 100, where
    // ours begins. One that starts at 499, 699 shares exactly the last pixel and counts. The last
    // case shows that the search goes on past windows that do not qualify.
    const std::vector<Case> cases{
        {"nothing above", {}, kForeground, false},
        {"foreground window over ours", {over}, kForeground, true},
        {"overlapping by one pixel", {{kForeground, true, {499, 699, 10, 10}}}, kForeground, true},
        {"hidden", {{kForeground, false, over.rect}}, kForeground, false},
        {"another application's", {{kOther, true, over.rect}}, kForeground, false},
        {"our own, even in the foreground", {{kOwn, true, over.rect}}, kOwn, false},
        {"touching the left edge", {{kForeground, true, {50, 300, 50, 50}}}, kForeground, false},
        {"touching the right edge", {{kForeground, true, {500, 300, 50, 50}}}, kForeground, false},
        {"touching the top edge", {{kForeground, true, {300, 50, 50, 50}}}, kForeground, false},
        {"touching the bottom edge", {{kForeground, true, {300, 700, 50, 50}}}, kForeground, false},
        {"further up, behind others",
         {{kOther, true, over.rect}, {kForeground, false, over.rect}, over},
         kForeground,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(covered_by_foreground(c.above, kOurs, c.foreground, kOwn), c.covered);
    }
}

// A shown main window put on top, with a window of the foreground application over it.
class TopmostGuardTest : public ::testing::Test {
protected:
    TopmostGuardTest() {
        app.run_mode = RunMode::Normal;
        test::no_update_checks(app);
        app.hwnd = platform::NativeWindow{1, nullptr};
        // The guard needs all of these, so each test can switch off one condition and see the
        // effect of that alone.
        app.shown = app.topmost_applied = app.settings.always_on_top = true;
        auto services = std::make_unique<test::FakeWindowServices>();
        // Ownership moves to the app below. This plain pointer stays valid as long as the app
        // keeps these services.
        window = services.get();
        window->rect = kOurs;
        // Any id other than our own process will do, since our own windows never count as
        // covering.
        window->foreground = platform::process_id() + 1;
        window->above = {{*window->foreground, true, {300, 300, 50, 50}}};
        app.window_services = std::move(services);
    }
    // Whether the guard put the window back on top at that clock.
    bool raised_at(double clock) {
        // Cleared first, so the answer covers just this one run of the guard.
        window->calls.clear();
        app.frame_time = clock;
        topmost_guard(app);
        return window->calls == std::vector<std::string>{"back on top"};
    }

    App app;
    test::FakeWindowServices* window = nullptr;
};

TEST_F(TopmostGuardTest, RunsAtMostEveryQuarterSecond) {
    // The last check starts out at 0, so 0.1 is too early and 0.25 is the first moment that is
    // due.
    EXPECT_FALSE(raised_at(0.1));
    EXPECT_TRUE(raised_at(0.25));
    EXPECT_FALSE(raised_at(0.49));
    EXPECT_TRUE(raised_at(0.5));
    EXPECT_EQ(app.last_topmost_check, 0.5);
}

TEST_F(TopmostGuardTest, WhereChangesAreAnnouncedOnlyNewsIsWorthALook) {
    EXPECT_EQ(next_topmost_check(app), kTopmostCheckSeconds) << "unannounced: a look every quarter second";
    window->stacking_news = true;
    EXPECT_TRUE(raised_at(1.0));
    // The look at 1.0 used up the news, so there is no time at which another would be worthwhile.
    EXPECT_EQ(next_topmost_check(app), std::numeric_limits<double>::infinity()) << "the next change wakes the loop";
    EXPECT_FALSE(raised_at(5.0)) << "no look without news, however long";
    EXPECT_EQ(app.last_topmost_check, 1.0);

    window->stacking_news = true;
    EXPECT_EQ(next_topmost_check(app), 1.0 + kTopmostCheckSeconds);
    EXPECT_TRUE(raised_at(5.1));
    window->stacking_news = true;
    // The look comes too early, a tenth of a second after the one at 5.1. It must leave the news
    // standing, or the change would be missed for good.
    EXPECT_FALSE(raised_at(5.2)) << "still at most every quarter second";
    EXPECT_TRUE(raised_at(5.35)) << "and the news waited for it";
}

TEST_F(TopmostGuardTest, LooksAtNoMoreThanAThousandWindows) {
    const StackedWindow cover = window->above.front();
    // Windows of another application fill the whole limit, which leaves the covering one just past
    // the last place examined.
    window->above.assign(kTopmostWalkLimit, StackedWindow{kOther, true, cover.rect});
    window->above.push_back(cover);
    EXPECT_FALSE(raised_at(1.0));
    // With one fewer in front, the covering window moves to the last place that is still examined.
    window->above.erase(window->above.begin());
    EXPECT_TRUE(raised_at(2.0));
}

// Each step breaks one condition and restores it before the next. The clock moves on a full second
// every time, so the quarter-second limit cannot be the reason for a refusal.
TEST_F(TopmostGuardTest, NeedsAShownWindowOnTopAndAForegroundWindow) {
    app.shown = false;
    EXPECT_FALSE(raised_at(1.0));
    EXPECT_EQ(app.last_topmost_check, 1.0) << "a skipped check still waits its quarter second";
    app.shown = true;
    app.topmost_applied = false;
    EXPECT_FALSE(raised_at(2.0));
    app.topmost_applied = true;
    const auto foreground = window->foreground;
    window->foreground.reset();
    EXPECT_FALSE(raised_at(3.0));
    window->foreground = foreground;
    app.hwnd.reset();
    EXPECT_FALSE(raised_at(4.0));
}

TEST_F(TopmostGuardTest, TheFrameGuardsOnlyNormalRunsThatStayOnTop) {
    (void)win::take_commands();
    test::FakeShell shell;
    app.fonts = render::make_font_set(1.0f);
    struct Case {
        const char* what;
        RunMode mode;
        bool always_on_top;
        bool raised;
    };
    const std::vector<Case> cases{
        {"normal, on top", RunMode::Normal, true, true},
        {"normal, not on top", RunMode::Normal, false, false},
        {"screenshot", RunMode::Screenshot, true, false},
        {"self-test", RunMode::SelfTest, true, false},
    };
    double clock = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.run_mode = c.mode;
        app.settings.always_on_top = c.always_on_top;
        window->calls.clear();
        // The clock moves on before each frame, so the guard is due in every case and a missing
        // raise comes from the mode or the setting.
        shell.clock = clock += 1.0;
        (void)frame(app, shell);
        // Counts this one entry instead of comparing the whole list, so other calls recorded
        // during a frame do not matter.
        EXPECT_EQ(std::ranges::count(window->calls, "back on top"), c.raised ? 1 : 0);
    }
}

}  // namespace
}  // namespace vc::app
