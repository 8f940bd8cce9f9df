#pragma once

#include "ui/ui_context.h"

#include <string>
#include <string_view>

// A colour setting: label, swatch and "#RRGGBB" box; a press on the swatch opens R/G/B sliders below the row.
namespace vc::ui {

// `key` identifies the field. The colour text changes only to a complete colour; what is typed before that is
// kept in the UI state. Returns whether the colour changed.
bool color_field(UiContext& ctx, std::string_view key, std::string_view label, std::string& color);

}  // namespace vc::ui
