#pragma once

#include "panel/page_context.h"

// The overlay page of the settings tab: hiding old messages, overlay behaviour, the two global hotkeys, the game
// tip, the window reset and the streaming-software hints.
namespace vc::panel {

PageFlags draw_overlay_page(PageContext& page);

}  // namespace vc::panel
