#pragma once

#include "panel/page_context.h"
#include "settings/theme.h"

// The editor of the selected custom theme: its name, colours, font and spacing, readability switches, and reset
// and delete. Every edit of the theme (and of the text size) raises a layout change; name, reset and delete are
// pushed as actions.
namespace vc::panel {

PageFlags draw_theme_editor(PageContext& page, settings::Theme& theme);

}  // namespace vc::panel
