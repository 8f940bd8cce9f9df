#pragma once

#include "panel/page_context.h"

#include <string_view>

// The design page's list of every theme, presets first, with the selected one marked; a press on another row
// selects that theme.
namespace vc::panel {

// Whether a theme of this name counts as a preset: a custom theme bearing a preset's exact name is shown and
// treated as one.
bool is_preset_name(std::string_view name);

// One row per theme from the cursor on, 39 apart; raises a layout change when the selection changed.
PageFlags draw_theme_list(PageContext& page);

}  // namespace vc::panel
