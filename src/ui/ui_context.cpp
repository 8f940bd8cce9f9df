#include "ui/ui_context.h"

namespace vc::ui {

bool band_visible(const UiContext& ctx, float top, float bottom) {
    return bottom >= ctx.clip_top && top <= ctx.clip_bottom;
}

bool hit(const UiContext& ctx, float x, float y, float w, float h) {
    const UiInput& in = ctx.input;
    const bool on = in.pointer_present && in.pointer_x >= x && in.pointer_x < x + w && in.pointer_y >= y &&
                    in.pointer_y < y + h && in.pointer_y >= ctx.clip_top && in.pointer_y <= ctx.clip_bottom;
    if (on) ctx.state.hover = true;
    return on;
}

bool pressed(const UiContext& ctx, bool hit) { return hit && ctx.input.pressed; }

}  // namespace vc::ui
