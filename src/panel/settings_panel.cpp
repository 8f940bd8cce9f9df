/*
 * Runs one frame of the settings panel in a fixed order: measure the layout, apply wheel and
 * scrollbar input, draw the page at the resulting scroll, paint header, tabs, pills and footer
 * over it, then act on what was collected. The page returns flags and fills an action list, and
 * both are followed up after drawing. Scroll limits come from the content height stored by the
 * previous frame, because a page's height is known only once it has been drawn.
 */
#include "panel/settings_panel.h"

#include "app/window_drag.h"
#include "app/window_modes.h"
#include "panel/about_page.h"
#include "panel/chat_page.h"
#include "panel/connection_page.h"
#include "panel/design_page.h"
#include "panel/filter_page.h"
#include "panel/overlay_page.h"
#include "panel/panel_actions.h"
#include "panel/panel_chrome.h"
#include "panel/support_pages.h"
#include "panel/toast.h"
#include "panel/updates_page.h"
#include "render/primitives.h"
#include "ui/palette.h"
#include "ui/widget_id.h"

#include <algorithm>

namespace vc::panel {
namespace {

constexpr std::uint64_t kScrollbarId = ui::widget_id("panel.scrollbar");

// about_view alone does not decide: it counts only on the updates and info pages of the Settings
// tab.
bool document_shown(const PanelState& panel) {
    return panel.tab == PanelTab::Settings && panel.about_view != AboutView::None &&
           (panel.page == SettingsPage::Updates || panel.page == SettingsPage::Info);
}

bool design_page_shown(const PanelState& panel) {
    return panel.tab == PanelTab::Settings && panel.page == SettingsPage::Design;
}

// Stacks tabs and then, on the Settings tab, pills; content_top is provisional here, since the
// design preview may still push it down. The width leaves 16 on each side, so 400 gives 368, and
// never drops below 120.
PanelGeometry measure(app::App& app, platform::Vec2 size) {
    PanelGeometry g;
    g.width = size.x;
    g.height = size.y;
    g.content_width = std::max(g.width - 32, 120.0f);
    g.tabs = tab_bar(app.fonts, tab_labels(app), g.width);
    g.pills_bottom = g.tabs.bottom;
    if (app.panel.tab == PanelTab::Settings) {
        g.pills = page_pills(app.fonts, page_labels(app), g.width, g.tabs.bottom);
        g.pills_bottom = g.pills->bottom;
    }
    g.content_top = g.pills_bottom;
    return g;
}

// Must run once content_top is final. With a height of 600 and content_top at 140 the view is 600
// - 60 - 140 = 400 high.
void finish_geometry(const app::App& app, PanelGeometry& g) {
    g.view_height = std::max(g.height - kFooterHeight - g.content_top, 1.0f);
    g.scroll = scroll_geometry(app.panel.content_height, g.view_height);
}

bool in_content_band(const ui::UiInput& in, const PanelGeometry& g) {
    return in.pointer_present && in.pointer_y > g.content_top && in.pointer_y < g.height - kFooterHeight;
}

// Wheel and scrollbar drag, from the limits of the content the previous frame measured.
void scroll_step(app::App& app, const ui::UiInput& in, const PanelGeometry& g) {
    PanelState& panel = app.panel;
    if (in_content_band(in, g) && in.wheel != 0) {
        const int notches = wheel_notches(in.wheel, panel.wheel_rest);
        // A positive notch scrolls up: two notches move an ordinary page by 112 and a document by
        // 240.
        panel.scroll -= (document_shown(panel) ? 120.0f : 56.0f) * static_cast<float>(notches);
    }
    const ScrollGeometry& s = g.scroll;
    if (in.pressed && s.max_scroll > 0 && in.pointer_x >= g.width - 12 && in_content_band(in, g)) {
        app.ui.drag = kScrollbarId;
    }
    if (app.ui.drag == kScrollbarId) {
        if (in.button_held) {
            // Puts the thumb's centre under the pointer. With content_top 140, track 392, thumb
            // 100 and max_scroll 300, a pointer at 340 gives (196 - 50) / 292 * 300 = 150. The
            // lower bound of 1 avoids dividing by zero when the thumb fills the track.
            panel.scroll = ((in.pointer_y - g.content_top - 4) - s.thumb / 2) / std::max(s.track - s.thumb, 1.0f) *
                           s.max_scroll;
        } else {
            app.ui.drag.reset();
        }
    }
    // Runs even without input, so a scroll left too large by shrunken content is pulled back too.
    panel.scroll = std::clamp(panel.scroll, 0.0f, s.max_scroll);
}

PageFlags draw_settings_page(PageContext& page) {
    const PanelState& panel = page.app.panel;
    switch (panel.page) {
    case SettingsPage::Overlay: return draw_overlay_page(page);
    case SettingsPage::Design: return draw_design_page(page);
    case SettingsPage::Filter: return draw_filter_page(page);
    case SettingsPage::Updates:
        return document_shown(panel) ? draw_document_view(page, panel.about_view) : draw_updates_page(page);
    case SettingsPage::Help: return draw_help_page(page);
    case SettingsPage::Donate: return draw_donate_page(page);
    case SettingsPage::Info:
        return document_shown(panel) ? draw_document_view(page, panel.about_view) : draw_info_page(page);
    }
    return {};
}

PageFlags draw_page(PageContext& page) {
    switch (page.app.panel.tab) {
    case PanelTab::Connection: return draw_connection_page(page);
    case PanelTab::Chat: return draw_chat_page(page);
    case PanelTab::Settings: return draw_settings_page(page);
    }
    return {};
}

// Closing saves at once, whether or not anything changed; a failed save is not retried.
void close_and_save(app::App& app) {
    app::close_panel(app);
    (void)app::save_settings_if_path(app);
}

}  // namespace

void draw_settings_panel(app::App& app, platform::Shell& shell, const ui::UiInput& input) {
    platform::Canvas& canvas = shell.canvas();
    const bool german = app.settings.language == "de";
    // Taken before the page is drawn, because drawing and the focus reset below can change the
    // focus before Escape is looked at.
    const bool field_had_focus = app.ui.focus.has_value();

    PanelGeometry g = measure(app, app::logical_size(app, shell));
    std::optional<DesignPreview> preview;
    if (design_page_shown(app.panel)) {
        // The preview stays fixed between pills and content, so its height must be in content_top
        // before the view height and scroll range are computed.
        preview = prepare_design_preview(app, g.content_width, g.pills_bottom, g.height);
        g.content_top = g.pills_bottom + 8 + preview->height;
    }
    finish_geometry(app, g);
    scroll_step(app, input, g);

    render::fill_rounded_rect(canvas, 0, 0, g.width, g.height, 8, ui::DARK);
    app.ui.press_taken = false;
    app.ui.hover = false;
    PanelActions actions;
    ui::UiContext ctx{input,        app.ui, app.fonts, canvas, app.frame_time, kPanelAccent, 16, g.content_width,
                      g.content_top + 6 - app.panel.scroll, g.content_top, g.height - kFooterHeight};
    PageContext page{app, ctx, german, actions};
    const PageFlags flags = draw_page(page);
    // A press below content_top that left press_taken false ends text editing.
    if (input.pressed && !app.ui.press_taken && input.pointer_y > g.content_top) app.ui.focus.reset();

    // Drawn after the page so that these parts cover content scrolled past the band's edges.
    bool close = draw_panel_header(app, shell, input, g);
    draw_tab_bar(app, canvas, input, g);
    draw_page_pills(app, canvas, input, g);
    if (preview) draw_design_preview(app, canvas, *preview, g.content_width, g.pills_bottom);
    if (g.pills) canvas.fill_rect(0, g.content_top - 1, g.width, 1, ui::LINE);
    draw_panel_footer(app, canvas, input, g, actions);
    draw_panel_outline(app, canvas, g);

    PanelState& panel = app.panel;
    // Adding the scroll back makes the height independent of the scroll position: a page that
    // moves the cursor by 500 gives 6 + 500 + 24 = 530.
    panel.content_height = ctx.y + panel.scroll - g.content_top + 24;
    if (panel.pending_scroll) {
        // Limited by the height just measured rather than the previous frame's, which may belong
        // to another page.
        panel.scroll = std::min(*panel.pending_scroll, std::max(panel.content_height - g.view_height, 0.0f));
        panel.pending_scroll.reset();
    }
    // An Escape that a focused field took only ends the editing; the next one closes.
    if (input.escape && !field_had_focus) {
        if (document_shown(panel)) {
            actions.push_back(PanelAction::of(PanelActionKind::OpenLink));
        } else {
            close = true;
        }
    }
    // Flags and actions come before closing, so the save follows the changes they make.
    apply_page_flags(app, flags);
    run_panel_actions(app, actions);
    if (close) close_and_save(app);
    draw_toast(app, canvas, g.width, kPanelAccent, g.height - 106);
}

}  // namespace vc::panel
