/*
 * Draws a button and answers for its press in the same call: one hit test gives the hover state
 * that picks the fill and, whether or not the button was drawn, decides the press. The row helpers
 * place buttons at the context's cursor and then advance it, so the order of calls is the order
 * down the page.
 */
#include "ui/button.h"

#include "render/colour.h"
#include "render/primitives.h"
#include "render/text.h"
#include "ui/palette.h"

#include <algorithm>

namespace vc::ui {
namespace {

constexpr float kRowHeight = 30;
constexpr float kRowAdvance = 36;
constexpr float kPairGap = 8;
constexpr float kLabelSize = 12.5f;

}  // namespace

bool button(UiContext& ctx, float x, float y, float width, float height, std::string_view label, bool primary) {
    const bool hovered = hit(ctx, x, y, width, height);
    if (band_visible(ctx, y, y + height)) {
        platform::Color ink = WHITE;
        if (primary) {
            const platform::Color fill =
                hovered ? render::with_alpha(ctx.accent, ctx.accent.a * 0.85f) : ctx.accent;
            render::fill_rounded_rect(ctx.canvas, x, y, width, height, 6, fill);
            // Chosen against the plain accent, not the faded hover fill, so the label keeps its
            // colour under the pointer.
            ink = label_on(ctx.accent);
        } else {
            render::fill_rounded_rect(ctx.canvas, x, y, width, height, 6, hovered ? HOVER : FIELD);
            render::stroke_rounded_rect(ctx.canvas, x, y, width, height, 6, 1, LINE);
        }
        // Centred, but at least 6 from the left edge: in a width of 100, a label 60 wide starts at
        // 20 and one 96 wide at 6 instead of 2.
        const float label_width = render::text_width(ctx.fonts, label, render::kSlotSemiBold, kLabelSize);
        render::draw_text_fitted(ctx.canvas, ctx.fonts, label, render::kSlotSemiBold,
                                 x + std::max((width - label_width) / 2, 6.0f), y + height / 2 + 4.5f, kLabelSize,
                                 ink, width - 12);
    }
    return pressed(ctx, hovered);
}

bool wide_button(UiContext& ctx, std::string_view label, bool primary) {
    const bool result = button(ctx, ctx.x, ctx.y, ctx.width, kRowHeight, label, primary);
    ctx.y += kRowAdvance;
    return result;
}

ButtonPairResult button_pair(UiContext& ctx, std::string_view left, std::string_view right) {
    // A layout width of 208 gives two buttons of 100, the right one starting at 108.
    const float each = (ctx.width - kPairGap) / 2;
    ButtonPairResult result;
    result.left = button(ctx, ctx.x, ctx.y, each, kRowHeight, left, false);
    result.right = button(ctx, ctx.x + each + kPairGap, ctx.y, each, kRowHeight, right, false);
    ctx.y += kRowAdvance;
    return result;
}

}  // namespace vc::ui
