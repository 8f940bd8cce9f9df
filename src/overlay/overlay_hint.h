#pragma once

#include "app/app.h"
#include "platform/canvas.h"

#include <limits>

// The bubble at the top of a freshly started overlay that says how to get back to the settings; it shows for
// 5 s and fades out over 0.8 s.
namespace vc::overlay {

struct HintTiming {
    bool shown = false;
    bool animating = false;  // fading out
    double next_event = std::numeric_limits<double>::infinity();  // when the fade-out starts
};

// Draws the hint while hint_since is set (overlay mode), and clears hint_since once it has faded.
HintTiming draw_overlay_hint(app::App& app, platform::Canvas& canvas, float width, platform::Color accent);

}  // namespace vc::overlay
