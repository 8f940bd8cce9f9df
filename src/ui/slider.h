#pragma once

#include "ui/ui_context.h"

#include <string_view>

// A labelled value slider with its value text; the cursor moves on by 48.
namespace vc::ui {

// Dragging sets the value in steps of `step` within min..max (min < max). Returns whether it moved.
bool slider(UiContext& ctx, std::string_view id, std::string_view label, float& value, float min, float max,
            float step, std::string_view unit);

}  // namespace vc::ui
