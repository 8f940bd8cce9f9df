/*
 * Moves the settings panel by rewriting its stored state, clearing what belonged to the old place:
 * document view, scroll, focus and colour editor.
 */
#include "panel/panel_navigation.h"

#include "app/window_modes.h"

namespace vc::panel {

void go_to_tab(app::App& app, PanelTab tab) {
    app.panel.tab = tab;
    app.panel.about_view = AboutView::None;
    app.panel.scroll = 0.0f;
    app.ui.focus.reset();
    app.ui.color_editor.reset();
}

void go_to_page(app::App& app, SettingsPage page) {
    // The tab switch supplies the shared reset, so a page change clears the same state.
    go_to_tab(app, PanelTab::Settings);
    app.panel.page = page;
}

void open_support_page(app::App& app, bool support) {
    app::open_panel(app);
    go_to_page(app, support ? SettingsPage::Help : SettingsPage::Donate);
}

}  // namespace vc::panel
