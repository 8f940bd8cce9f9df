#pragma once

#include "ui/ui_context.h"

#include <string_view>

// Push buttons: a primary one filled with the accent, secondary ones in the field colour with an outline.
namespace vc::ui {

// Returns whether it was pressed this frame.
bool button(UiContext& ctx, float x, float y, float width, float height, std::string_view label, bool primary);

// A button 30 high over the layout width; the cursor moves on by 36.
bool wide_button(UiContext& ctx, std::string_view label, bool primary);

struct ButtonPairResult {
    bool left = false;
    bool right = false;
};

// Two secondary buttons side by side, 8 apart, over the layout width; the cursor moves on by 36.
ButtonPairResult button_pair(UiContext& ctx, std::string_view left, std::string_view right);

}  // namespace vc::ui
