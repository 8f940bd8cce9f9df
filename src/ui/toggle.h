#pragma once

#include "ui/ui_context.h"

#include <string_view>

// A labelled on/off switch row, 30 high; the cursor moves on by 32.
namespace vc::ui {

// A press anywhere on the row flips the value; returns whether it did this frame.
bool toggle(UiContext& ctx, std::string_view label, bool& value);

}  // namespace vc::ui
