#include "app/wait_hint.h"

#include <algorithm>

namespace vc::app {

using namespace std::chrono_literals;

namespace {

// The time until `next`, within [0, kLongestWait]; NaN counts as due now.
WaitHint until(double next, double now) {
    const double remaining = next - now;
    if (!(remaining > 0.0)) return WaitHint::zero();
    if (remaining >= std::chrono::duration<double>(kLongestWait).count()) return kLongestWait;
    return std::chrono::round<WaitHint>(std::chrono::duration<double>(remaining));
}

}  // namespace

WaitHint wait_hint(const WaitInputs& in) {
    if (in.test_mode || in.backlog) return WaitHint::zero();
    if (in.has_main_window && (!in.shown || in.minimised)) return until(in.next_check, in.now);
    if (!in.overlay_active && (in.hovered || in.dragging || in.panel_open)) return WaitHint::zero();
    if (in.toast_set) return 8ms;
    if (in.animating) return in.overlay_active ? 8ms : 18ms;
    return until(std::min(in.next_timed_event, in.next_check), in.now);
}

WaitHint refresh_pacing(double seconds_since_last_frame, double refresh_hz) {
    // "Much less": a present that waited for the display takes about a whole period, give or take its jitter.
    constexpr double kWaitedShare = 0.75;
    const double hz = refresh_hz >= 1.0 && refresh_hz <= 1000.0 ? refresh_hz : 60.0;
    const double period = 1.0 / hz;
    const double since = seconds_since_last_frame > 0.0 ? seconds_since_last_frame : 0.0;
    if (since >= kWaitedShare * period) return WaitHint::zero();
    return std::chrono::round<WaitHint>(std::chrono::duration<double>(period - since));
}

}  // namespace vc::app
