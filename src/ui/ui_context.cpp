/*
 * Shared tests for clipping and pointer input; widgets pass the result of hit to pressed, so
 * clipped parts take no presses.
 */
#include "ui/ui_context.h"

namespace vc::ui {

bool band_visible(const UiContext& ctx, float top, float bottom) {
    return bottom >= ctx.clip_top && top <= ctx.clip_bottom;
}

bool pointer_over(const UiInput& in, float x, float y, float w, float h) {
    // Right and bottom edges are excluded, so adjoining rectangles never both match.
    return in.pointer_present && in.pointer_x >= x && in.pointer_x < x + w && in.pointer_y >= y && in.pointer_y < y + h;
}

bool hit(const UiContext& ctx, float x, float y, float w, float h) {
    const UiInput& in = ctx.input;
    const bool on =
        pointer_over(in, x, y, w, h) && in.pointer_y >= ctx.clip_top && in.pointer_y <= ctx.clip_bottom;
    // Only ever set here, never cleared.
    if (on) ctx.state.hover = true;
    return on;
}

bool pressed(const UiContext& ctx, bool hit) { return hit && ctx.input.pressed; }

}  // namespace vc::ui
