/*
 * Draws the editor for one custom theme and writes edits straight into the theme it is given, or
 * into the app settings for the two values kept there. Each group of rows reports whether
 * something changed, and the results merge into a single layout flag. Renaming, resetting and
 * deleting take another path: they are queued as actions, so the theme is not replaced or removed
 * while its rows are being drawn.
 */
#include "panel/theme_editor.h"

#include "panel/field_row.h"
#include "ui/button.h"
#include "ui/choices.h"
#include "ui/color_field.h"
#include "ui/slider.h"
#include "ui/text_blocks.h"
#include "ui/toggle.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace vc::panel {
namespace {

using settings::FontChoice;
using settings::NameColor;

// The pills' order is not the enums' order, so each pill names its value.
constexpr std::array<NameColor, 4> kNameColorPills{NameColor::Platform, NameColor::Custom, NameColor::Accent,
                                                   NameColor::Text};
constexpr std::array<FontChoice, 4> kChatFontPills{FontChoice::Regular, FontChoice::SemiBold, FontChoice::Bold,
                                                   FontChoice::System};
// Parallel to kChatFontPills: label i names value i, so the two arrays must be reordered together.
constexpr std::array<std::string_view, 4> kChatFontLabels{"Montserrat", "Montserrat SemiBold", "Montserrat Bold",
                                                          "Segoe UI"};

// The pill showing the value; a value without a pill (the title-only Black Italic) shows the first.
template <typename T, std::size_t N>
std::size_t pill_of(const std::array<T, N>& pills, T value) {
    const auto found = std::ranges::find(pills, value);
    return found == pills.end() ? 0 : static_cast<std::size_t>(found - pills.begin());
}

// Translates the value to a pill index and back, writing only when choice_pills reports a change.
// A value without a pill is therefore kept while the first pill is shown for it. With
// kNameColorPills, Accent is index 2, and choosing index 3 stores Text. There must be one label
// per pill, in the same order.
template <typename T, std::size_t N>
bool value_pills(ui::UiContext& ctx, std::span<const std::string_view> labels, const std::array<T, N>& pills,
                 T& value) {
    std::size_t selected = pill_of(pills, value);
    if (!ui::choice_pills(ctx, labels, selected)) return false;
    value = pills[selected];
    return true;
}

bool colour_rows(PageContext& page, settings::Theme& theme) {
    ui::UiContext& ctx = page.ui;
    bool changed = false;
    ui::section_header(ctx, page.text("h.colors"));
    // The |= matters here and in the other groups: it evaluates its right side even when changed
    // is already true, while || would leave out the rows after the first edited one for that
    // frame.
    changed |= ui::color_field(ctx, "c.msgbg", page.text("c.msgbg"), theme.msg_bg);
    changed |= ui::slider(ctx, "c.msgop", page.text("c.msgop"), theme.msg_bg_opacity, 0, 1, 0.05f, "");
    changed |= ui::color_field(ctx, "c.text", page.text("c.text"), theme.text);
    changed |= ui::color_field(ctx, "c.accent", page.text("c.accent"), theme.accent);
    ui::paragraph(ctx, page.text("namecolor"), false);
    // Same order as kNameColorPills.
    const std::array<std::string_view, 4> name_labels{page.text("nc.platform"), page.text("nc.custom"),
                                                      page.text("nc.accent"), page.text("nc.text")};
    changed |= value_pills(ctx, name_labels, kNameColorPills, theme.name_color);
    // Drawn from the value as the pills left it, so the row appears with the press that chose Custom.
    if (theme.name_color == NameColor::Custom) {
        changed |= ui::color_field(ctx, "c.name", page.text("c.name"), theme.name_custom);
    }
    return changed;
}

bool font_rows(PageContext& page, settings::Theme& theme) {
    ui::UiContext& ctx = page.ui;
    bool changed = false;
    ui::section_header(ctx, page.text("h.font"));
    // The text size belongs to the app settings, not to the theme, so it is shared by all themes
    // although it is edited among the theme's rows.
    changed |= ui::slider(ctx, "t.fs", page.text("fontsize"), page.app.settings.font_size, 10, 48, 1, " px");
    changed |= value_pills(ctx, kChatFontLabels, kChatFontPills, theme.chat_font);
    changed |= ui::slider(ctx, "ls", page.text("linespacing"), theme.line_spacing, 1, 2, 0.05f, "");
    changed |= ui::slider(ctx, "rad", page.text("radius"), theme.radius, 0, 16, 1, " px");
    changed |= ui::slider(ctx, "pad", page.text("padding"), theme.padding, 0, 20, 1, " px");
    changed |= ui::slider(ctx, "gap", page.text("gap"), theme.gap, 0, 20, 1, " px");
    return changed;
}

bool readability_rows(PageContext& page, settings::Theme& theme) {
    ui::UiContext& ctx = page.ui;
    bool changed = false;
    ui::section_header(ctx, page.text("h.read"));
    changed |= ui::toggle(ctx, page.text("outline"), theme.text_outline);
    changed |= ui::toggle(ctx, page.text("shadow"), theme.text_shadow);
    changed |= ui::toggle(ctx, page.text("accentbar"), theme.accent_bar);
    // Also an app setting rather than part of the theme.
    changed |= ui::toggle(ctx, page.text("platform"), page.app.settings.show_platform);
    return changed;
}

}  // namespace

PageFlags draw_theme_editor(PageContext& page, settings::Theme& theme) {
    ui::UiContext& ctx = page.ui;
    ui::section_header(ctx, page.text("h.edit"));
    // Typing changes the panel's own buffer; the theme keeps its name until the submitted field
    // has queued the rename.
    if (field_row(ctx, "tname", page.app.panel.theme_name_edit, page.text("theme.name"), page.text("theme.rename"),
                  false)
            .submitted) {
        page.push(PanelActionKind::RenameTheme);
    }

    PageFlags flags;
    flags.layout |= colour_rows(page, theme);
    flags.layout |= font_rows(page, theme);
    flags.layout |= readability_rows(page, theme);

    ctx.y += 6;
    // The flag selects the label alone. A press pushes the same DeleteTheme in both states, so
    // telling the first press from the confirming one is left to whoever runs the action.
    const std::string_view delete_label =
        page.text(page.app.panel.theme_delete_confirm ? "theme.delete.confirm" : "theme.delete");
    const ui::ButtonPairResult last = ui::button_pair(ctx, page.text("theme.reset"), delete_label);
    if (last.left) page.push(PanelActionKind::ResetTheme);
    if (last.right) page.push(PanelActionKind::DeleteTheme);
    return flags;
}

}  // namespace vc::panel
