/*
 * Lays out small text items in wrapping rows and handles their presses while drawing them. Both
 * lists measure their texts, let flow_rows turn the widths into places, and then walk texts and
 * places by the same index. The pills write the new choice into the caller's index, while the
 * chips only report which one was pressed and leave the list to the caller. Each ends by moving
 * the layout cursor below the last row.
 */
#include "ui/choices.h"

#include "render/primitives.h"
#include "render/text.h"
#include "ui/flow.h"
#include "ui/palette.h"

#include <vector>

namespace vc::ui {
namespace {

// Shared by measuring and drawing; with two different sizes the widths would no longer match the
// drawn text.
constexpr float kItemTextSize = 12;

// Widths of the items: their text's width plus the room around it.
template <class Text>
std::vector<float> item_widths(UiContext& ctx, std::span<const Text> texts, std::uint32_t slot, float room) {
    std::vector<float> widths;
    for (const auto& text : texts) widths.push_back(render::text_width(ctx.fonts, text, slot, kItemTextSize) + room);
    return widths;
}

}  // namespace

bool choice_pills(UiContext& ctx, std::span<const std::string_view> labels, std::size_t& selected) {
    constexpr float kHeight = 28, kRoom = 22;
    // Needed before places.back() below, which requires at least one place.
    if (labels.empty()) return false;
    const std::vector<FlowPlace> places = flow_rows(item_widths(ctx, labels, render::kSlotSemiBold, kRoom), ctx.x,
                                                    ctx.y, ctx.width, 34);
    bool changed = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const FlowPlace& pill = places[i];
        const bool hovered = hit(ctx, pill.x, pill.y, pill.width, kHeight);
        // A press on the pill already selected is not reported as a change. The choice is stored
        // before this pill is drawn, so it shows the accent in the same frame.
        if (pressed(ctx, hovered) && i != selected) {
            selected = i;
            changed = true;
        }
        // Skips only the drawing; the press has been handled above.
        if (!band_visible(ctx, pill.y, pill.y + kHeight)) continue;
        const bool chosen = i == selected;
        const platform::Color fill = chosen ? ctx.accent : hovered ? HOVER : FIELD;
        render::fill_rounded_rect(ctx.canvas, pill.x, pill.y, pill.width, kHeight, 6, fill);
        render::draw_text_fitted(ctx.canvas, ctx.fonts, labels[i], render::kSlotSemiBold, pill.x + 11,
                                 pill.y + 18.5f, kItemTextSize, chosen ? label_on(ctx.accent) : WHITE,
                                 pill.width - kRoom);
    }
    ctx.y = places.back().y + 38;
    return changed;
}

std::optional<std::size_t> chip_list(UiContext& ctx, std::span<const std::string> texts) {
    // The room of 34 is 11 before the text and 23 after it. The cross takes 7 of those, from 17.5
    // to 10.5 before the right edge, which leaves 5.5 between text and cross.
    constexpr float kHeight = 26, kRoom = 34;
    if (texts.empty()) return std::nullopt;
    const std::vector<FlowPlace> places = flow_rows(item_widths(ctx, texts, render::kSlotRegular, kRoom), ctx.x,
                                                    ctx.y, ctx.width, 32);
    std::optional<std::size_t> result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const FlowPlace& chip = places[i];
        const bool hovered = hit(ctx, chip.x, chip.y, chip.width, kHeight);
        // The whole chip reacts, not just its cross.
        if (pressed(ctx, hovered)) result = i;
        if (!band_visible(ctx, chip.y, chip.y + kHeight)) continue;
        render::fill_rounded_rect(ctx.canvas, chip.x, chip.y, chip.width, kHeight, 13, hovered ? HOVER : FIELD);
        render::draw_text_fitted(ctx.canvas, ctx.fonts, texts[i], render::kSlotRegular, chip.x + 11,
                                 chip.y + 17.5f, kItemTextSize, WHITE, chip.width - kRoom);
        const float right = chip.x + chip.width;
        const platform::Color cross = hovered ? ctx.accent : MUTED;
        ctx.canvas.line(right - 17.5f, chip.y + 9.5f, right - 10.5f, chip.y + 16.5f, 1.6f, cross);
        ctx.canvas.line(right - 17.5f, chip.y + 16.5f, right - 10.5f, chip.y + 9.5f, 1.6f, cross);
    }
    ctx.y = places.back().y + 36;
    return result;
}

}  // namespace vc::ui
