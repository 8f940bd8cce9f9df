/*
 * Paints the panel's frame over the scrolled page and turns presses on it into effects, using the
 * places already worked out in PanelGeometry. The close press is returned to the caller, the
 * footer press is pushed as an action, and tab and page changes are made at once after their
 * drawing loop. Label arrays, geometry places and the PanelTab and SettingsPage values are matched
 * by index and must keep one order.
 */
#include "panel/panel_chrome.h"

#include "app/window_drag.h"
#include "app/window_modes.h"
#include "panel/brand_header.h"
#include "panel/page_context.h"
#include "panel/panel_navigation.h"
#include "panel/update_actions.h"
#include "render/colour.h"
#include "render/primitives.h"
#include "render/text.h"
#include "texts/text_table.h"
#include "ui/palette.h"
#include "ui/ui_context.h"
#include "unicode/case.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vc::panel {
namespace {

constexpr platform::Color kUpdateDot{0.18f, 0.80f, 0.44f, 1.0f};
constexpr platform::Color kTabHoverLabel{0.85f, 0.87f, 0.90f, 1.0f};
constexpr platform::Color kIdlePillLabel{0.80f, 0.82f, 0.86f, 1.0f};

std::string_view text(const app::App& app, std::string_view key) {
    return texts::lookup_text(app.settings.language == "de", key);
}

constexpr std::array<std::string_view, 3> kTabKeys{"tab.connection", "tab.chat", "tab.settings"};
// In the order of SettingsPage; the fifth, "sub.help", is also the pill at which page_pills in
// panel_layout.cpp breaks the row.
constexpr std::array<std::string_view, 7> kPageKeys{"sub.overlay", "sub.design", "sub.filter", "sub.updates",
                                                    "sub.help",    "sub.donate", "sub.info"};

}  // namespace

std::array<std::string_view, 3> tab_labels(const app::App& app) {
    std::array<std::string_view, 3> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = text(app, kTabKeys[i]);
    return labels;
}

std::array<std::string_view, 7> page_labels(const app::App& app) {
    std::array<std::string_view, 7> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = text(app, kPageKeys[i]);
    return labels;
}

bool draw_panel_header(app::App& app, platform::Shell& shell, const ui::UiInput& input, const PanelGeometry& g) {
    platform::Canvas& canvas = shell.canvas();
    // Scrolled content passes under the header; the header covers it again.
    render::fill_rounded_rect(canvas, 0, 0, g.width, g.content_top, 8, ui::DARK);
    // Starts at 10, below the rounding of radius 8, so only the top corners stay round and the
    // lower edge is square.
    canvas.fill_rect(0, 10, g.width, g.content_top - 10, ui::DARK);
    // Starting at 16, a width of 66 less than the panel's ends the text 6 short of the close
    // button.
    draw_brand_header(app, canvas, settings::Theme{}, 16, 26, 17, g.width - 66, 0);
    render::draw_text_fitted(canvas, app.fonts, text(app, "settings"), render::kSlotSemiBold, 16, 43, 11.5f,
                             ui::MUTED, g.width - 66);

    const float close_x = g.width - 44, close_y = 10;
    const bool on_close = ui::pointer_over(input, close_x, close_y, 32, 32);
    render::fill_rounded_rect(canvas, close_x, close_y, 32, 32, 7, on_close ? kPanelAccent : ui::PANEL_BG);
    // The cross is centred on the 32-wide button: its middle lies 44 - 16 = 28 from the right edge
    // and 10 + 16 = 26 from the top.
    canvas.line(g.width - 33.5f, 20.5f, g.width - 22.5f, 31.5f, 2, ui::WHITE);
    canvas.line(g.width - 33.5f, 31.5f, g.width - 22.5f, 20.5f, 2, ui::WHITE);
    if (!input.pressed) return false;
    // Tested before the header area, which overlaps the button; otherwise closing would also count
    // as a title bar press.
    if (on_close) return true;
    if (ui::pointer_over(input, 0, 0, g.width, kHeaderHeight)) app::title_bar_press(app, shell, app::toggle_maximised);
    return false;
}

void draw_tab_bar(app::App& app, platform::Canvas& canvas, const ui::UiInput& input, const PanelGeometry& g) {
    const std::array<std::string_view, 3> labels = tab_labels(app);
    const std::size_t current = static_cast<std::size_t>(app.panel.tab);
    const float size = g.tabs.text_size;
    // Only remembered in the loop: go_to_tab changes the app once all tabs are drawn.
    std::optional<std::size_t> pressed;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TabPlace& tab = g.tabs.tabs[i];
        const bool is_current = i == current;
        const bool hovered = ui::pointer_over(input, tab.x, tab.y, tab.width, tab.height);
        const std::uint32_t slot = is_current ? render::kSlotBold : render::kSlotSemiBold;
        const float max_width = tab.width - 4;
        // Capped as the drawing caps it, so that the centring and the update dot go by the width
        // really shown: a 60-wide label in a 100-wide tab starts 20 in.
        const float label_width = std::min(render::text_width(app.fonts, labels[i], slot, size), max_width);
        const float label_x = tab.x + (tab.width - label_width) / 2;
        const float middle = tab.y + tab.height / 2;
        const platform::Color ink = is_current ? ui::WHITE : hovered ? kTabHoverLabel : ui::MUTED;
        render::draw_text_fitted(canvas, app.fonts, labels[i], slot, label_x, middle + 4, size, ink, max_width);
        if (is_current) {
            // At least as wide as the label: for a 100-wide tab the line is 84, or 90 if the label
            // measures 90.
            const float line = std::max(tab.width - 16, tab.label_width);
            render::fill_rounded_rect(canvas, tab.x + (tab.width - line) / 2, tab.y + tab.height - 4, line, 3, 1.5f,
                                      kPanelAccent);
        }
        if (static_cast<PanelTab>(i) == PanelTab::Settings && update_offered(app)) {
            canvas.fill_circle(label_x + label_width + 6, middle - 6, 3.5f, kUpdateDot);
        }
        if (hovered && input.pressed && !is_current) pressed = i;
    }
    canvas.fill_rect(0, g.tabs.bottom - 1, g.width, 1, ui::LINE);
    if (pressed) go_to_tab(app, static_cast<PanelTab>(*pressed));
}

void draw_page_pills(app::App& app, platform::Canvas& canvas, const ui::UiInput& input, const PanelGeometry& g) {
    if (!g.pills) return;
    const std::array<std::string_view, 7> labels = page_labels(app);
    const std::size_t current = static_cast<std::size_t>(app.panel.page);
    std::optional<std::size_t> pressed;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const PillPlace& pill = g.pills->pills[i];
        const bool is_current = i == current;
        const bool hovered = ui::pointer_over(input, pill.x, pill.y, pill.width, 26);
        const platform::Color fill = is_current ? kPanelAccent : hovered ? ui::HOVER : ui::FIELD;
        render::fill_rounded_rect(canvas, pill.x, pill.y, pill.width, 26, 13, fill);
        // Drawn without fitting, as page_pills made the pill as wide as this text at size 12 plus
        // 11 on each side; size and font slot must match there.
        render::draw_runs(canvas, app.fonts, labels[i], render::kSlotSemiBold, pill.x + 11, pill.y + 17.5f, 12,
                          is_current || hovered ? ui::WHITE : kIdlePillLabel);
        if (static_cast<SettingsPage>(i) == SettingsPage::Updates && update_offered(app)) {
            canvas.fill_circle(pill.x + pill.width - 6, pill.y + 5, 3.5f, kUpdateDot);
        }
        if (hovered && input.pressed && !is_current) pressed = i;
    }
    if (pressed) go_to_page(app, static_cast<SettingsPage>(*pressed));
}

void draw_panel_footer(app::App& app, platform::Canvas& canvas, const ui::UiInput& input, const PanelGeometry& g,
                       PanelActions& actions) {
    const float top = g.height - kFooterHeight;
    render::fill_rounded_rect(canvas, 0, top, g.width, kFooterHeight, 8, ui::DARK);
    // Squares the upper corners again, so the rounding shows at the bottom only.
    canvas.fill_rect(0, top, g.width, 50, ui::DARK);
    canvas.fill_rect(0, top, g.width, 1, ui::LINE);
    const float x = 10, y = g.height - 50, w = g.width - 20, h = 40;
    const bool hovered = ui::pointer_over(input, x, y, w, h);
    render::fill_rounded_rect(canvas, x, y, w, h, 8, hovered ? render::with_alpha(kPanelAccent, 0.85f) : kPanelAccent);
    const std::string label = unicode::to_upper(text(app, "footer.overlay"));
    const float natural = render::text_width(app.fonts, label, render::kSlotBlackItalic, 15);
    // Shrinks the label to leave 40 in all at the sides: a natural width of 300 in a 280-wide
    // panel gives 15 * 240 / 300 = 12. The test keeps an empty label from dividing by zero.
    const float size = natural > 0 ? 15 * std::min((g.width - 40) / natural, 1.0f) : 15;
    const float width = render::text_width(app.fonts, label, render::kSlotBlackItalic, size);
    render::draw_text_fitted(canvas, app.fonts, label, render::kSlotBlackItalic, x + (w - width) / 2,
                             y + 20 + 0.36f * size, size, ui::WHITE, w - 8);
    if (hovered && input.pressed) actions.push_back(PanelAction::of(PanelActionKind::StartOverlay));
}

void draw_panel_outline(app::App& app, platform::Canvas& canvas, const PanelGeometry& g) {
    render::stroke_rounded_rect(canvas, 0, 0, g.width, g.height, 8, 1.5f, render::with_alpha(kPanelAccent, 0.85f));
    const ScrollGeometry& s = g.scroll;
    // Also keeps the division below from a zero divisor when the whole page fits.
    if (s.max_scroll > 0) {
        // The thumb travels over what the track leaves free. With a view of 400 and content of
        // 800, track is 392, thumb 196 and max_scroll 400, so a scroll of 200 puts it 4 + 0.5 *
        // 196 = 102 below content_top.
        const float y = g.content_top + 4 + app.panel.scroll / s.max_scroll * (s.track - s.thumb);
        render::fill_rounded_rect(canvas, g.width - 6, y, 3, s.thumb, 1.5f, render::with_alpha(kPanelAccent, 0.6f));
    }
    app.probes.title_bar_drawn = true;
    app.probes.panel_drawn = true;
}

}  // namespace vc::panel
