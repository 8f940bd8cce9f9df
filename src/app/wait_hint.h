#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

// How long the loop sleeps before the next frame. The shell runs continuously, so this is the program's only
// pacing: hidden or idle windows wake rarely, anything the user is touching runs at the display's rate.
namespace vc::app {

// Zero means no sleep at all.
using WaitHint = std::chrono::nanoseconds;

struct WaitInputs {
    bool test_mode = false;
    bool has_main_window = false;
    bool shown = true;
    bool minimised = false;
    bool overlay_active = false;
    bool animating = false;
    std::uint64_t images_in_flight = 0;
    bool toast_set = false;
    bool hovered = false;
    bool dragging = false;
    bool panel_open = false;
    // Frame-clock seconds of the next fade change the overlay must draw, and the clock read just now.
    double next_timed_event = std::numeric_limits<double>::infinity();
    double now = 0.0;
};

// The first rule that applies: test modes never sleep; a hidden or minimised main window wakes every 100 ms; the
// overlay wakes every 8 ms while something moves or loads, else at its next timed event but at least every 100 ms;
// the window runs unthrottled while hovered, dragged or showing the panel, at 8 ms while a toast shows or images
// load, else at 18 ms.
WaitHint wait_hint(const WaitInputs& in);

// The wait before a frame that follows a zero hint. Such frames are meant to run at the display's rate, which the
// present's wait for the vertical blank gives; where presenting does not wait (no vertical sync: a virtual display,
// a remote session, a driver with sync forced off) a frame that took much less than the refresh period waits out
// the rest of it. A refresh rate of 0 (unknown) counts as 60 Hz.
WaitHint refresh_pacing(double seconds_since_last_frame, double refresh_hz);

}  // namespace vc::app
