#pragma once

#include "ui/ui_context.h"

// A thin rule between the groups of a page.
namespace vc::panel {

// A 1-pixel line over the content width 6 below the cursor; the cursor moves on by 14.
void divider(ui::UiContext& ctx);

}  // namespace vc::panel
