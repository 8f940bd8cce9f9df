/*
 * Draws the line only when its band is visible but moves the cursor regardless, so scrolling does
 * not change the page's height.
 */
#include "panel/divider.h"

#include "ui/palette.h"

namespace vc::panel {

void divider(ui::UiContext& ctx) {
    const float y = ctx.y + 6;
    if (ui::band_visible(ctx, y, y + 1)) ctx.canvas.fill_rect(ctx.x, y, ctx.width, 1, ui::LINE);
    ctx.y += 14;
}

}  // namespace vc::panel
