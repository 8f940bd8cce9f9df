/*
 * Draws text at the layout cursor and advances it by the full height whether or not the text is
 * visible, so page height does not depend on scrolling.
 */
#include "ui/text_blocks.h"

#include "render/text.h"
#include "ui/palette.h"
#include "unicode/case.h"

namespace vc::ui {

void section_header(UiContext& ctx, std::string_view caption) {
    ctx.y += 8;
    if (band_visible(ctx, ctx.y, ctx.y + 20)) {
        render::draw_text_fitted(ctx.canvas, ctx.fonts, unicode::to_upper(caption), render::kSlotBlackItalic, ctx.x,
                                 ctx.y + 14, 13, ctx.accent, ctx.width);
    }
    ctx.y += 24;
}

void paragraph(UiContext& ctx, std::string_view text, bool muted) {
    constexpr float kLine = 17, kSize = 12.5f;
    if (!text.empty()) {
        // Wrapping runs even off screen, because the number of lines decides how far the cursor
        // moves.
        const auto lines = render::wrap_text(ctx.fonts, text, render::kSlotRegular, kSize, ctx.width);
        for (const std::string& line : lines) {
            if (band_visible(ctx, ctx.y, ctx.y + kLine)) {
                render::draw_runs(ctx.canvas, ctx.fonts, line, render::kSlotRegular, ctx.x, ctx.y + 13, kSize,
                                  muted ? MUTED : WHITE);
            }
            ctx.y += kLine;
        }
    }
    // An empty text still takes this gap.
    ctx.y += 4;
}

}  // namespace vc::ui
