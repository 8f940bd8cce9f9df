/*
 * Handles the press before drawing, so the switch shows its new state in the same frame, then
 * advances the cursor even when the row is clipped.
 */
#include "ui/toggle.h"

#include "render/primitives.h"
#include "render/text.h"
#include "ui/palette.h"

namespace vc::ui {

bool toggle(UiContext& ctx, std::string_view label, bool& value) {
    const float x = ctx.x, y = ctx.y, width = ctx.width;
    const bool flipped = pressed(ctx, hit(ctx, x, y, width, 30));
    if (flipped) value = !value;
    if (band_visible(ctx, y, y + 30)) {
        render::draw_text_fitted(ctx.canvas, ctx.fonts, label, render::kSlotRegular, x, y + 19, 13, WHITE,
                                 width - 48);
        const float track = x + width - 38;
        render::fill_rounded_rect(ctx.canvas, track, y + 5, 38, 20, 10, value ? ctx.accent : LINE);
        // The 16 wide knob keeps 2 from either end of the track: 20 + 16 = 38 - 2.
        render::fill_rounded_rect(ctx.canvas, track + (value ? 20.0f : 2.0f), y + 7, 16, 16, 8, WHITE);
    }
    ctx.y += 32;
    return flipped;
}

}  // namespace vc::ui
