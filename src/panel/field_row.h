#pragma once

#include "ui/ui_context.h"

#include <string>
#include <string_view>

// A text field with its button beside it on the content column, as the pages use for channels, hotkey keys and
// the theme name. The cursor moves on by 38.
namespace vc::panel {

struct FieldRowResult {
    bool changed = false;    // the text was edited this frame
    bool submitted = false;  // Enter in the field or a press on the button
};

FieldRowResult field_row(ui::UiContext& ctx, std::string_view id, std::string& text, std::string_view placeholder,
                         std::string_view button_label, bool primary);

}  // namespace vc::panel
