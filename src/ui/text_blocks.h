#pragma once

#include "ui/ui_context.h"

#include <string_view>

// Text rows of a page: section captions and wrapped paragraphs.
namespace vc::ui {

// The caption upper-cased in the accent colour; the cursor moves on by 32.
void section_header(UiContext& ctx, std::string_view caption);

// The text wrapped to the layout width, 17 a line; the cursor moves on by the lines and 4 more.
void paragraph(UiContext& ctx, std::string_view text, bool muted);

}  // namespace vc::ui
