#pragma once

#include "app/app.h"
#include "panel/panel_action.h"
#include "panel/panel_layout.h"
#include "platform/shell.h"
#include "ui/ui_input.h"

#include <array>
#include <optional>
#include <string_view>

// The fixed parts of the settings panel around its scrolled page: header with close button, tab bar, page pills,
// footer, outline and scroll thumb. Each draws over the page and acts on the presses that land on it.
namespace vc::panel {

// Where everything of one panel frame stands, logical pixels.
struct PanelGeometry {
    float width = 0;
    float height = 0;
    float content_width = 0;
    TabBar tabs;
    std::optional<PagePills> pills;  // on the settings tab only
    float pills_bottom = 0;          // the tab bar's bottom on the other tabs
    float content_top = 0;
    float view_height = 0;
    ScrollGeometry scroll;
};

// The tab and page-pill labels in the settings' language.
std::array<std::string_view, 3> tab_labels(const app::App& app);
std::array<std::string_view, 7> page_labels(const app::App& app);

// Returns whether the close button was pressed; any other press on the header moves or maximises the window.
bool draw_panel_header(app::App& app, platform::Shell& shell, const ui::UiInput& input, const PanelGeometry& g);

// Presses switch the tab, or for a pill the page.
void draw_tab_bar(app::App& app, platform::Canvas& canvas, const ui::UiInput& input, const PanelGeometry& g);
void draw_page_pills(app::App& app, platform::Canvas& canvas, const ui::UiInput& input, const PanelGeometry& g);

// The button that starts the overlay.
void draw_panel_footer(app::App& app, platform::Canvas& canvas, const ui::UiInput& input, const PanelGeometry& g,
                       PanelActions& actions);

void draw_panel_outline(app::App& app, platform::Canvas& canvas, const PanelGeometry& g);

}  // namespace vc::panel
