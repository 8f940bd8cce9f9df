#pragma once

#include "app/app.h"
#include "panel/panel_state.h"

// Moving the settings panel to another tab or page: it starts at the top of the page itself (no document view),
// and no field keeps the keyboard nor a colour editor its sliders.
namespace vc::panel {

void go_to_tab(app::App& app, PanelTab tab);
void go_to_page(app::App& app, SettingsPage page);

// Opens the panel on the help page (support) or on the donate page.
void open_support_page(app::App& app, bool support);

}  // namespace vc::panel
