/*
 * Draws one row per theme, with three colour swatches and a label, and stores the name of a
 * pressed row as the selected theme. Themes are identified by name throughout, both for marking
 * the selection and for recognising presets. Rows share the page's cursor, which each one moves
 * down by a fixed step.
 */
#include "panel/theme_list.h"

#include "render/colour.h"
#include "render/primitives.h"
#include "render/text.h"
#include "settings/theme.h"
#include "ui/palette.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vc::panel {
namespace {

constexpr float kRowHeight = 34;
// The row height of 34 plus a gap of 5.
constexpr float kRowAdvance = 39;
constexpr float kRowRadius = 7;
constexpr float kSwatchSize = 14;
constexpr float kLabelX = 70;

// The swatches start at 10, 28 and 46 from the row's left edge, so the last ends at 60, short of
// the label at 70. The offset of 10 centres them vertically: (34 - 14) / 2. A colour that cannot
// be parsed is drawn as 0x000000.
void draw_swatches(ui::UiContext& ctx, const settings::Theme& theme, float y) {
    const std::array<const std::string*, 3> colours{&theme.msg_bg, &theme.accent, &theme.text};
    float x = ctx.x + 10;
    for (const std::string* colour : colours) {
        render::fill_rounded_rect(ctx.canvas, x, y + 10, kSwatchSize, kSwatchSize, 4,
                                  render::parse_colour_or(*colour, 0x000000));
        render::stroke_rounded_rect(ctx.canvas, x, y + 10, kSwatchSize, kSwatchSize, 4, 1, ui::LINE);
        x += 18;
    }
}

std::string row_label(const PageContext& page, const std::string& name) {
    if (!is_preset_name(name)) return name;
    return name + "  \u00B7  " + std::string(page.text("theme.template"));
}

// Returns whether the row was pressed.
bool theme_row(PageContext& page, const settings::Theme& theme, bool selected) {
    ui::UiContext& ctx = page.ui;
    const float x = ctx.x, y = ctx.y, width = ctx.width;
    // The selected row takes no press, so it shows no pointer either.
    const bool hovered = !selected && ui::hit(ctx, x, y, width, kRowHeight);
    // Rows outside the visible band skip painting but still advance the cursor below; otherwise
    // later rows would shift and the measured content height would be wrong.
    if (ui::band_visible(ctx, y, y + kRowHeight)) {
        if (selected) {
            render::fill_rounded_rect(ctx.canvas, x, y, width, kRowHeight, kRowRadius,
                                      render::with_alpha(ctx.accent, 0.18f));
            render::stroke_rounded_rect(ctx.canvas, x, y, width, kRowHeight, kRowRadius, 1.5f, ctx.accent);
        } else {
            render::fill_rounded_rect(ctx.canvas, x, y, width, kRowHeight, kRowRadius,
                                      hovered ? ui::FIELD : ui::PANEL_BG);
        }
        draw_swatches(ctx, theme, y);
        render::draw_text_fitted(ctx.canvas, ctx.fonts, row_label(page, theme.name),
                                 selected ? render::kSlotBold : render::kSlotRegular, x + kLabelX, y + 22, 13,
                                 ui::WHITE, width - 78);
    }
    ctx.y += kRowAdvance;
    return ui::pressed(ctx, hovered);
}

}  // namespace

bool is_preset_name(std::string_view name) {
    const std::vector<settings::Theme> presets = settings::builtin_themes();
    // Compares exactly, so a name differing in case is not a preset.
    return std::ranges::any_of(presets, [&](const settings::Theme& preset) { return preset.name == name; });
}

PageFlags draw_theme_list(PageContext& page) {
    PageFlags flags;
    // A copy, because the loop may overwrite the setting: if row 1 is pressed while row 3 is
    // selected, row 3 is still marked in this frame and the mark moves in the next.
    const std::string selected = page.app.settings.theme;
    for (const settings::Theme& theme : settings::all_themes(page.app.settings.custom_themes)) {
        if (theme_row(page, theme, theme.name == selected)) {
            page.app.settings.theme = theme.name;
            flags.layout = true;
        }
    }
    return flags;
}

}  // namespace vc::panel
