/*
 * Measures a dialog into a card and then paints it and runs its buttons. draw_dialog copies the
 * front dialog, has it described as texts and buttons, passes that to layout_dialog and draws from
 * the result. The layout depends only on fonts, description and window size, and both functions
 * step through the same bands in the same order. An answer is handed on at the very end, once
 * nothing is left to draw.
 */
#include "panel/dialog_draw.h"

#include "app/window_drag.h"
#include "panel/dialog_actions.h"
#include "panel/dialog_updates.h"
#include "panel/panel_accent.h"
#include "render/colour.h"
#include "render/primitives.h"
#include "render/text.h"
#include "ui/button.h"
#include "ui/palette.h"
#include "unicode/case.h"

#include <algorithm>
#include <cmath>

namespace vc::panel {
namespace {

constexpr float kTitleSize = 16;
constexpr float kTitleLine = 22;
constexpr float kTitleGap = 10;
constexpr float kBodySize = 13;
constexpr float kBodyLine = 18.5f;
constexpr float kProgressBand = 18;
constexpr float kStatusSize = 12.5f;
constexpr float kStatusBand = 18.5f;
constexpr float kButtonGap = 14;
constexpr float kButtonLabelSize = 12.5f;
// The button height of 34 plus a gap of 8.
constexpr float kStackPitch = 42;
constexpr float kSideGap = 8;
constexpr float kMinMargin = 8;

bool labels_too_wide(render::FontSet& fonts, const std::vector<DialogButton>& buttons, float inner) {
    // Half the row less 12 for the space around the label: an inner width of 340 leaves (340 - 8)
    // / 2 - 12 = 154. A lone button is held to this too, which is harmless, as its box comes out
    // the same stacked or not.
    const float room = (inner - kSideGap) / 2 - 12;
    return std::ranges::any_of(buttons, [&](const DialogButton& b) {
        return render::text_width(fonts, b.label, render::kSlotSemiBold, kButtonLabelSize) > room;
    });
}

float button_block(const DialogLayout& layout, std::size_t n) {
    if (n == 0) return 0;
    // No gap follows the last button, so three take 3 * 42 - 8 = 118.
    return layout.stacked ? static_cast<float>(n) * kStackPitch - 8 : kDialogButtonHeight;
}

}  // namespace

DialogLayout layout_dialog(render::FontSet& fonts, const DialogDescription& description, platform::Vec2 window) {
    DialogLayout out;
    // A window 400 wide gives a card of 376 and, with a padding of 18, an inner width of 340.
    out.card_width = std::min(window.x - 24, 420.0f);
    out.padding = out.card_width >= 260 ? 18.0f : 12.0f;
    out.inner_width = out.card_width - 2 * out.padding;
    const float w = out.inner_width;

    out.title_lines = render::wrap_text(fonts, unicode::to_upper(description.title), render::kSlotBlackItalic,
                                        kTitleSize, w);
    for (const std::string& paragraph : description.body) {
        for (std::string& line : render::wrap_text(fonts, paragraph, render::kSlotRegular, kBodySize, w)) {
            out.body_lines.push_back(std::move(line));
        }
    }

    const std::size_t n = description.buttons.size();
    // Has to be settled before button_block is called, which reads it.
    out.stacked = n > 2 || labels_too_wide(fonts, description.buttons, w);
    const float without_body = 2 * out.padding + (static_cast<float>(out.title_lines.size()) * kTitleLine + kTitleGap) +
                               (description.progress ? kProgressBand : 0) + (description.status ? kStatusBand : 0) +
                               kButtonGap + button_block(out, n);
    // The body gets what the fixed parts leave: in a window 300 high, with one title line, one
    // button and no bands, that is (300 - 16 - 116) / 18.5, so 9 lines. The minimum of 1 keeps a
    // negative value out of the cast and leaves back() a line to mark.
    const auto room = static_cast<std::size_t>(std::max(std::floor((window.y - 16 - without_body) / kBodyLine), 1.0f));
    if (out.body_lines.size() > room) {
        out.body_lines.resize(room);
        out.body_lines.back() += " …";
    }
    out.card_height = without_body + static_cast<float>(out.body_lines.size()) * kBodyLine;
    out.card_x = std::round((window.x - out.card_width) / 2);
    // When the card is taller than the window allows, its top stays 8 from the edge and the excess
    // runs off the bottom.
    out.card_y = std::round(std::max((window.y - out.card_height) / 2, kMinMargin));

    const float x = out.card_x + out.padding;
    // Counted up from the card's bottom. draw_dialog reaches the same height by adding the bands
    // from the top, so a new band must go into both.
    const float top = out.card_y + out.card_height - out.padding - button_block(out, n);
    for (std::size_t i = 0; i < n; ++i) {
        if (out.stacked) {
            out.buttons.push_back({x, top + kStackPitch * static_cast<float>(i), w});
        } else if (n == 1) {
            out.buttons.push_back({x, top, w});
        } else {
            const float each = (w - kSideGap) / 2;
            out.buttons.push_back({x + (each + kSideGap) * static_cast<float>(i), top, each});
        }
    }
    return out;
}

void draw_dialog(app::App& app, platform::Shell& shell, const ui::UiInput& input) {
    if (app.overlay_active || app.dialogs.empty()) return;
    const bool german = app.settings.language == "de";
    // A copy, because the action at the end takes the queued dialog away while this one is still
    // read.
    const Dialog d = dialog_clone(app.dialogs.front());
    const DialogDescription description = describe_dialog(d, update_view(app), german);
    const platform::Vec2 window = app::logical_size(app, shell);
    const DialogLayout layout = layout_dialog(app.fonts, description, window);
    platform::Canvas& canvas = shell.canvas();

    render::fill_rounded_rect(canvas, 0, 0, window.x, window.y, 8, {0, 0, 0, 0.6f});
    const float x0 = layout.card_x, y0 = layout.card_y, card_w = layout.card_width, h = layout.card_height;
    render::fill_rounded_rect(canvas, x0, y0, card_w, h, 12, ui::DARK);
    render::stroke_rounded_rect(canvas, x0, y0, card_w, h, 12, 1.5f, render::with_alpha(kPanelAccent, 0.9f));

    const float x = x0 + layout.padding;
    const float w = layout.inner_width;
    float y = y0 + layout.padding;
    for (const std::string& line : layout.title_lines) {
        render::draw_runs(canvas, app.fonts, line, render::kSlotBlackItalic, x, y + kTitleSize, kTitleSize, kPanelAccent);
        y += kTitleLine;
    }
    y += kTitleGap;
    for (const std::string& line : layout.body_lines) {
        render::draw_runs(canvas, app.fonts, line, render::kSlotRegular, x, y + kBodySize, kBodySize, ui::WHITE);
        y += kBodyLine;
    }
    if (description.progress) {
        render::fill_rounded_rect(canvas, x, y + 6, w, 6, 3, ui::HOVER);
        // At least as wide as it is high, so the rounded ends have room even at a progress of 0.
        render::fill_rounded_rect(canvas, x, y + 6, std::max(*description.progress * w, 6.0f), 6, 3, kPanelAccent);
        y += kProgressBand;
    }
    if (description.status) {
        render::draw_text_fitted(canvas, app.fonts, *description.status, render::kSlotSemiBold, x, y + 13,
                                 kStatusSize, ui::MUTED, w);
        y += kStatusBand;
    }
    y += kButtonGap;

    // The buttons stand where the layout put them, which is where the cursor has arrived.
    ui::UiContext ctx{input, app.ui, app.fonts, canvas, app.frame_time, kPanelAccent, x, w, y, y0, y0 + h};
    std::optional<DialogAction> action;
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const DialogButtonBox& box = layout.buttons[i];
        const DialogButton& b = description.buttons[i];
        // The loop goes on after a press so that the remaining buttons are drawn in this frame
        // too.
        if (ui::button(ctx, box.x, box.y, box.width, kDialogButtonHeight, b.label, b.primary)) action = b.action;
    }
    // A pressed button wins over Escape in the same frame.
    if (!action && input.escape) action = escape_action(d);
    if (action) take_dialog_action(app, shell, d, *action);
}

}  // namespace vc::panel
