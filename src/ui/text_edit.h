#pragma once

#include "ui/ui_input.h"

#include <cstddef>
#include <string>

// The keyboard editing of a focused text field, apart from its drawing.
namespace vc::ui {

// Longest text typing or pasting grows a field to, in characters; a longer text is kept but not grown.
inline constexpr std::size_t kFieldMaxChars = 200;

struct EditOutcome {
    bool changed = false;  // a character was inserted or removed
    bool enter = false;
    bool escape = false;
};

// Applies the frame's typing, paste and keys to the characters at the caret, in that order; control characters
// are never inserted.
EditOutcome edit_text(std::u32string& chars, std::size_t& caret, const UiInput& input);

std::u32string to_chars(std::string_view text);
std::string to_utf8(std::u32string_view chars);

}  // namespace vc::ui
