#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

// How long the loop may wait for window events or a wake-up before the next frame. Workers, the tray and the
// global hotkeys wake the loop when they have news, so the hint only has to cover what nothing announces: fades,
// animation frames, timed changes and the frame's own clock-driven checks.
namespace vc::app {

// Zero means no sleep at all.
using WaitHint = std::chrono::nanoseconds;

// The longest wait, so that a change that nothing announced is still seen within a second.
inline constexpr WaitHint kLongestWait = std::chrono::seconds(1);

struct WaitInputs {
    bool test_mode = false;
    bool has_main_window = false;
    bool shown = true;
    bool minimised = false;
    bool overlay_active = false;
    bool animating = false;  // a fade runs
    bool toast_set = false;
    bool hovered = false;
    bool dragging = false;
    bool panel_open = false;
    bool backlog = false;  // the last drain left worker events waiting
    // Frame-clock seconds of the next change that must be drawn (a fade starting, an emote's next picture), of the
    // frame's next own check (topmost guard, autosave, update check), and the clock read just now.
    double next_timed_event = std::numeric_limits<double>::infinity();
    double next_check = std::numeric_limits<double>::infinity();
    double now = 0.0;
};

// The first rule that applies: test modes and a backlog of events never wait; a hidden or minimised main window
// wakes for its next check only; the window runs unthrottled while hovered, dragged or showing the panel; a toast
// wakes every 8 ms; a running fade wakes every 8 ms in the overlay and every 18 ms in the window; else the loop
// wakes at the next timed event or check. Never longer than kLongestWait.
WaitHint wait_hint(const WaitInputs& in);

// The wait before a frame that follows a zero hint. Such frames are meant to run at the display's rate, which the
// present's wait for the vertical blank gives; where presenting does not wait (no vertical sync: a virtual display,
// a remote session, a driver with sync forced off) a frame that took much less than the refresh period waits out
// the rest of it. A refresh rate of 0 (unknown) counts as 60 Hz.
WaitHint refresh_pacing(double seconds_since_last_frame, double refresh_hz);

}  // namespace vc::app
