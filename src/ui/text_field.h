#pragma once

#include "ui/ui_context.h"

#include <string>
#include <string_view>

// A one-line text box 32 high: a press gives it the keyboard focus, editing starts with the next frame.
namespace vc::ui {

inline constexpr float kFieldHeight = 32;

struct TextFieldResult {
    bool changed = false;
    bool enter = false;
};

TextFieldResult text_field(UiContext& ctx, std::string_view id, std::string& text, std::string_view placeholder,
                           float x, float y, float width);

}  // namespace vc::ui
