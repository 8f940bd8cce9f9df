/*
 * Sizes and draws a text bubble from lines measured beforehand. The box comes from the widest line
 * and the line count, and drawing lays down fill, outline and text in that order, so later layers
 * stay visible. Both steps should get the same measured lines, or the text will not fit the box.
 */
#include "render/bubble.h"

#include "render/primitives.h"

#include <algorithm>

namespace vc::render {

BubbleBox bubble_box(const MeasuredLines& text, float window_width, float y, float min_x, float padding) {
    const float w = text.widest + 28.0f;
    // The minimum wins over centring: a window of 200 and a widest line of 190 give w = 218 and a
    // centred x of -9, so the box starts at min_x.
    return {std::max((window_width - w) / 2.0f, min_x), y, w,
            kBubbleLineHeight * static_cast<float>(text.lines.size()) + padding};
}

void draw_bubble(platform::Canvas& canvas, FontSet& fonts, const MeasuredLines& text, BubbleBox box, float fill_alpha,
                 platform::Color accent, float fade, float first_baseline) {
    // One line makes a pill.
    const float radius = text.lines.size() == 1 ? box.h / 2.0f : 12.0f;
    fill_rounded_rect(canvas, box.x, box.y, box.w, box.h, radius, {0.031f, 0.035f, 0.043f, fill_alpha * fade});
    stroke_rounded_rect(canvas, box.x, box.y, box.w, box.h, radius, 1.5f, {accent.r, accent.g, accent.b, accent.a * fade});
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        draw_runs(canvas, fonts, text.lines[i], kSlotSemiBold, box.x + (box.w - text.widths[i]) / 2.0f,
                  box.y + first_baseline + kBubbleLineHeight * static_cast<float>(i), kBubbleTextSize, {1, 1, 1, fade});
    }
}

}  // namespace vc::render
