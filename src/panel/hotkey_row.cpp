/*
 * Lays out one hotkey row from top to bottom, moving the layout cursor `y` past each part. Pressed
 * modifier pills write straight into the settings, while the typed key stays in the panel's text
 * buffer. Either kind of change pushes one ApplyHotkey action. Its handler, run after drawing,
 * checks the buffer, registers the hotkeys and marks the settings changed, so the row returns no
 * change flags.
 */
#include "panel/hotkey_row.h"

#include "panel/field_row.h"
#include "render/primitives.h"
#include "render/text.h"
#include "settings/hotkey.h"
#include "ui/flow.h"
#include "ui/palette.h"
#include "ui/text_blocks.h"

#include <array>
#include <string>
#include <vector>

namespace vc::panel {
namespace {

constexpr float kPillHeight = 28;
constexpr float kPillRoom = 22;
constexpr float kPillTextSize = 12;
constexpr float kPillRowStep = 34;

// What a row edits and shows, taken from the application for the row.
struct RowBinding {
    std::string_view label_key;
    settings::Hotkey& hotkey;
    std::string& key_buffer;
    // Copied when the row is bound, so it tells the outcome of the last registration, not of a
    // press in this frame.
    bool registered = false;
};

// Setting, buffer and registration state must belong to the same row; apply_hotkey in
// panel_actions.cpp makes the same pairing.
RowBinding bind_row(app::App& app, HotkeyRow row) {
    if (row == HotkeyRow::History) {
        return {"hk.history", app.settings.history_hotkey, app.panel.history_hotkey_key, app.history_hotkey_ok};
    }
    return {"hk.settings", app.settings.hotkey, app.panel.settings_hotkey_key, app.settings_hotkey_ok};
}

// Flips the modifier of a pressed pill; returns whether one was pressed.
bool modifier_pills(PageContext& page, settings::Hotkey& hotkey) {
    ui::UiContext& ctx = page.ui;
    const std::array<std::string_view, 4> labels =
        page.german ? std::array<std::string_view, 4>{"Strg", "Umschalt", "Alt", "Win"}
                    : std::array<std::string_view, 4>{"Ctrl", "Shift", "Alt", "Win"};
    // Same order as the labels, since one index picks both the label and the switch it flips.
    const std::array<bool*, 4> modifiers{&hotkey.ctrl, &hotkey.shift, &hotkey.alt, &hotkey.win};

    std::vector<float> widths;
    for (const std::string_view label : labels) {
        widths.push_back(render::text_width(ctx.fonts, label, render::kSlotSemiBold, kPillTextSize) + kPillRoom);
    }
    const std::vector<ui::FlowPlace> places = ui::flow_rows(widths, ctx.x, ctx.y, ctx.width, kPillRowStep);

    bool flipped = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const ui::FlowPlace& pill = places[i];
        bool& on = *modifiers[i];
        const bool hovered = ui::hit(ctx, pill.x, pill.y, pill.width, kPillHeight);
        // Flipped before the fill is chosen, so the pill shows its new state in the same frame.
        if (ui::pressed(ctx, hovered)) {
            on = !on;
            flipped = true;
        }
        if (!ui::band_visible(ctx, pill.y, pill.y + kPillHeight)) continue;
        const platform::Color fill = on ? ctx.accent : hovered ? ui::HOVER : ui::FIELD;
        render::fill_rounded_rect(ctx.canvas, pill.x, pill.y, pill.width, kPillHeight, 14, fill);
        render::draw_text_fitted(ctx.canvas, ctx.fonts, labels[i], render::kSlotSemiBold, pill.x + 11, pill.y + 18.5f,
                                 kPillTextSize, ui::WHITE, pill.width - kPillRoom);
    }
    // The row step of 34 plus 2 more, which leaves 8 below the 28-high pills.
    ctx.y = places.back().y + 36;
    return flipped;
}

}  // namespace

void draw_hotkey_row(PageContext& page, HotkeyRow row) {
    const RowBinding binding = bind_row(page.app, row);
    ui::paragraph(page.ui, page.text(binding.label_key), false);

    const bool flipped = modifier_pills(page, binding.hotkey);
    const std::string field_id = std::string(binding.label_key) + "#key";
    const FieldRowResult field = field_row(page.ui, field_id, binding.key_buffer, "A\u2013Z, 0\u20139, F1\u2013F12",
                                           page.text("hotkey.apply"), true);
    // A flipped modifier also applies whatever key is in the buffer, submitted or not, because the
    // handler reads the buffer either way.
    if (flipped || field.submitted) page.actions.push_back(PanelAction::apply_hotkey(row));

    const std::string status = std::string(page.text(binding.registered ? "hotkey.ok" : "hotkey.failed")) + ": " +
                               settings::hotkey_label(binding.hotkey, page.german);
    ui::paragraph(page.ui, status, !binding.registered);
    page.ui.y += 4;
}

}  // namespace vc::panel
