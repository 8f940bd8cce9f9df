#pragma once

#include <cstdint>
#include <span>

// Where the main window opens: the saved rectangle when it is still on a screen, else the default spot at the
// right edge of the work area. All values are physical pixels.
namespace vc::app {

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Used when the primary monitor's work area cannot be read.
inline constexpr Rect kFallbackWorkArea{0, 0, 1280, 720};

// scale x length as a pixel count: truncated towards zero, saturated at the i32 limits, 0 for NaN.
std::int32_t scaled_length(float scale, std::int32_t length);

// The test modes' window: 420 x 640 logical pixels, 60 pixels in from the work area's top-left corner.
Rect test_mode_placement(const Rect& work_area, float scale);

// 420 x 640 logical pixels, at most the work area less 48 on each axis, 24 pixels from the right edge and centred
// vertically.
Rect default_placement(const Rect& work_area, float scale);

// Whether a saved window still shows on one of the monitors (their full rectangles, not work areas): the window
// inset by 20 pixels on each side, its size taken as at least 40 x 40, must overlap one of them. A window that
// overhangs a screen edge by up to 20 pixels still counts.
bool rect_on_monitor(const Rect& window, std::span<const Rect> monitors);

// Normal mode: the saved rectangle exactly when it has a position (win_x is not the "none" value) and is on a
// monitor; the default placement otherwise.
Rect normal_placement(const Rect& saved, const Rect& work_area, float scale, std::span<const Rect> monitors);

}  // namespace vc::app
