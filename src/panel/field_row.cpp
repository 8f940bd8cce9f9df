/*
 * Places a text field and a button on one row and reports both ways of submitting as one. The
 * button is measured first, because the field takes the width it leaves.
 */
#include "panel/field_row.h"

#include "render/text.h"
#include "ui/button.h"
#include "ui/text_field.h"

#include <algorithm>

namespace vc::panel {
namespace {

constexpr float kButtonHeight = 30;
constexpr float kGap = 6;
constexpr float kAdvance = 38;

}  // namespace

FieldRowResult field_row(ui::UiContext& ctx, std::string_view id, std::string& text, std::string_view placeholder,
                         std::string_view button_label, bool primary) {
    // A label 50 wide gets the minimum of 84, one 80 wide gets 104; in a column of 340 the first
    // leaves the field 340 - 84 - 6 = 250.
    const float button_width =
        std::max(render::text_width(ctx.fonts, button_label, render::kSlotSemiBold, 12.5f) + 24, 84.0f);
    const ui::TextFieldResult field =
        ui::text_field(ctx, id, text, placeholder, ctx.x, ctx.y, ctx.width - button_width - kGap);
    const bool pressed =
        ui::button(ctx, ctx.x + ctx.width - button_width, ctx.y + 1, button_width, kButtonHeight, button_label, primary);
    ctx.y += kAdvance;
    return {field.changed, field.enter || pressed};
}

}  // namespace vc::panel
