#pragma once

#include "platform/canvas.h"
#include "render/font_set.h"
#include "render/text.h"

// The dark, accent-outlined bubble of short notes (the toast, the overlay hint) with centred white lines.
namespace vc::render {

inline constexpr float kBubbleTextSize = 13.0f;
inline constexpr float kBubbleLineHeight = 18.0f;

struct BubbleBox {
    float x = 0, y = 0, w = 0, h = 0;
};

// The box for the lines: 28 wider than the widest line, centred in the window but at least `min_x` from its left
// edge, `padding` plus 18 per line high.
BubbleBox bubble_box(const MeasuredLines& text, float window_width, float y, float min_x, float padding);

// fade multiplies every alpha; the first baseline is `first_baseline` below the box top, the next ones 18 apart.
void draw_bubble(platform::Canvas& canvas, FontSet& fonts, const MeasuredLines& text, BubbleBox box, float fill_alpha,
                 platform::Color accent, float fade, float first_baseline);

}  // namespace vc::render
