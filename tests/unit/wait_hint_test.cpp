/*
 * Checks two timing functions against tables of inputs and exact expected waits. Rows of the first
 * table start from an idle window or an idle overlay and change the few inputs they are about,
 * which shows the rule that wins when several apply. The second table gives an elapsed time and a
 * refresh rate and expects the rest of the refresh period or no wait. Rows do not depend on one
 * another, and a failing one is named while the others still run.
 */
#include "app/wait_hint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vc::app {
namespace {

using namespace std::chrono_literals;

// A normal run with a shown main window in window mode, nothing going on.
WaitInputs idle_window() { return WaitInputs{.has_main_window = true}; }

// Builds on the window state, so has_main_window is true here as well; a row about an overlay
// without a main window has to clear it.
WaitInputs idle_overlay() {
    WaitInputs in = idle_window();
    in.overlay_active = true;
    // A clock at 10 s leaves room on both sides: a check at 9.0 has passed, an event at 10.05 is
    // 50 ms ahead.
    in.now = 10.0;
    return in;
}

// Rows with two conditions fix the precedence: test mode and a backlog give 0 ms even when hidden,
// while hidden or minimised beats hover, an open panel and animation. Hidden and minimised count
// only while there is a main window.
TEST(WaitHint, FirstRuleThatAppliesWins) {
    struct Case {
        const char* name;
        WaitInputs in;
        WaitHint expected;
    };
    // Takes the state by value, so a row changes its own copy. The auto parameter is needed
    // because each lambda has its own type.
    const auto with = [](WaitInputs in, auto change) {
        change(in);
        return in;
    };
    // Of two future times the nearer one sets the wait: with now at 10.0, an event at 10.5 and a
    // check at 10.25 give 250 ms. An event 3 s ahead still gives kLongestWait, so that constant
    // also caps a timed wait. A NaN event time counts as due, since NaN has no valid conversion to
    // an integer duration.
    const Case cases[] = {
        {"window idle", idle_window(), kLongestWait},
        {"window hovered", with(idle_window(), [](auto& in) { in.hovered = true; }), 0ms},
        {"window drag", with(idle_window(), [](auto& in) { in.dragging = true; }), 0ms},
        {"panel open", with(idle_window(), [](auto& in) { in.panel_open = true; }), 0ms},
        {"panel open beats toast", with(idle_window(), [](auto& in) { in.panel_open = in.toast_set = true; }), 0ms},
        {"window toast", with(idle_window(), [](auto& in) { in.toast_set = true; }), 8ms},
        {"window fade", with(idle_window(), [](auto& in) { in.animating = true; }), 18ms},
        {"window event in 0.05 s", with(idle_window(), [](auto& in) { in.now = 1.0, in.next_timed_event = 1.05; }),
         50ms},
        {"window check in 0.25 s", with(idle_window(), [](auto& in) { in.now = 1.0, in.next_check = 1.25; }), 250ms},
        {"backlog", with(idle_window(), [](auto& in) { in.backlog = true; }), 0ms},

        {"hidden", with(idle_window(), [](auto& in) { in.shown = false; }), kLongestWait},
        {"minimised", with(idle_window(), [](auto& in) { in.minimised = true; }), kLongestWait},
        {"hidden wakes for its check",
         with(idle_window(), [](auto& in) { in.shown = false, in.now = 2.0, in.next_check = 2.5; }), 500ms},
        {"hidden draws no timed event",
         with(idle_window(), [](auto& in) { in.shown = false, in.now = 2.0, in.next_timed_event = 2.01; }),
         kLongestWait},
        {"hidden beats hover",
         with(idle_window(), [](auto& in) { in.shown = false, in.hovered = in.panel_open = true; }), kLongestWait},
        {"minimised overlay beats animation",
         with(idle_overlay(), [](auto& in) { in.minimised = in.animating = true; }), kLongestWait},
        {"a backlog beats hidden", with(idle_window(), [](auto& in) { in.shown = false, in.backlog = true; }), 0ms},
        {"hidden without a main window does not count",
         with(idle_window(), [](auto& in) { in.has_main_window = in.shown = false, in.hovered = true; }), 0ms},
        {"minimised without a main window does not count",
         with(idle_overlay(), [](auto& in) { in.has_main_window = false, in.minimised = in.animating = true; }),
         8ms},

        {"test mode", with(idle_window(), [](auto& in) { in.test_mode = true, in.shown = false; }), 0ms},
        {"test mode overlay", with(idle_overlay(), [](auto& in) { in.test_mode = in.animating = true; }), 0ms},

        {"overlay fade", with(idle_overlay(), [](auto& in) { in.animating = true; }), 8ms},
        {"overlay toast", with(idle_overlay(), [](auto& in) { in.toast_set = true; }), 8ms},
        {"overlay ignores hover", with(idle_overlay(), [](auto& in) { in.hovered = in.dragging = true; }),
         kLongestWait},
        {"overlay nothing timed", idle_overlay(), kLongestWait},
        {"overlay event in 3 s", with(idle_overlay(), [](auto& in) { in.next_timed_event = 13.0; }), kLongestWait},
        {"overlay check before the event",
         with(idle_overlay(), [](auto& in) { in.next_timed_event = 10.5, in.next_check = 10.25; }), 250ms},
        {"overlay event before the check",
         with(idle_overlay(), [](auto& in) { in.next_timed_event = 10.05, in.next_check = 10.25; }), 50ms},
        {"overlay check passed", with(idle_overlay(), [](auto& in) { in.next_check = 9.0; }), 0ms},
        {"overlay event in 0.05 s", with(idle_overlay(), [](auto& in) { in.next_timed_event = 10.05; }), 50ms},
        // 10.03 - 10.0 is a hair below 0.03 in binary; the hint is the nearest nanosecond.
        {"overlay event in 0.03 s", with(idle_overlay(), [](auto& in) { in.next_timed_event = 10.03; }), 30ms},
        {"overlay event in 1 ns", with(idle_overlay(), [](auto& in) { in.next_timed_event = 10.000000001; }), 1ns},
        {"overlay event due", with(idle_overlay(), [](auto& in) { in.next_timed_event = 10.0; }), 0ms},
        {"overlay event passed", with(idle_overlay(), [](auto& in) { in.next_timed_event = 4.0; }), 0ms},
        {"overlay event NaN", with(idle_overlay(), [](auto& in) { in.next_timed_event = NAN; }), 0ms},
        {"overlay without a main window", with(idle_overlay(), [](auto& in) { in.has_main_window = false; }),
         kLongestWait},
    };
    for (const auto& c : cases) EXPECT_EQ(wait_hint(c.in), c.expected) << c.name;
}

TEST(RefreshPacing, WaitsOutThePeriodOnlyWhenThePresentDidNotWait) {
    // Rounds to the nearest tick of WaitHint, since the comparison is exact; a truncating cast
    // could be one tick off.
    const auto seconds = [](double s) { return std::chrono::round<WaitHint>(std::chrono::duration<double>(s)); };
    struct Case {
        const char* name;
        double since;
        double hz;
        WaitHint expected;
    };
    // A rate of 0 falls back to 60 Hz, which also avoids a division by zero. An elapsed time of -5
    // s counts as 0, so at 50 Hz the full 20 ms remain.
    const Case cases[] = {
        {"vsync held the frame a whole period", 1.0 / 60, 60, 0ms},
        {"vsync with jitter", 0.014, 60, 0ms},
        {"no vsync: 2 ms frame at 60 Hz", 0.002, 60, seconds(1.0 / 60 - 0.002)},
        {"no vsync at 144 Hz", 0.001, 144, seconds(1.0 / 144 - 0.001)},
        {"unknown rate counts as 60 Hz", 0.0, 0, seconds(1.0 / 60)},
        {"absurd rate counts as 60 Hz", 0.0, 1e9, seconds(1.0 / 60)},
        {"a clock that went back counts as no time", -5.0, 50, 20ms},
        {"a slow frame never waits", 0.5, 60, 0ms},
    };
    for (const auto& c : cases) EXPECT_EQ(refresh_pacing(c.since, c.hz), c.expected) << c.name;
}

}  // namespace
}  // namespace vc::app
