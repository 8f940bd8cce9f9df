#pragma once

#include "panel/page_context.h"

// One global hotkey on the overlay page: its caption, the four modifier switches, the key field with its apply
// button and a line telling whether the combination is registered. Every change asks the panel to apply it.
namespace vc::panel {

void draw_hotkey_row(PageContext& page, HotkeyRow row);

}  // namespace vc::panel
