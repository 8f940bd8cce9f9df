#pragma once

#include "app/app.h"
#include "panel/panel_action.h"

// The updates page's buttons and the dot that announces an offered release.
namespace vc::panel {

// A newer release is known, and it is not a skipped version (unless it is critical): the tab and the page pill of
// the updates page carry a dot.
bool update_offered(const app::App& app);

// Check (not in the test modes), install, later, show again and skip this version.
void run_update_action(app::App& app, PanelActionKind kind);

}  // namespace vc::panel
