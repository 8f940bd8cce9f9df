/*
 * Edits a field's text as code points, so that the caret index never falls inside a UTF-8
 * sequence. Callers convert with to_chars, pass the same characters and caret to edit_text, and
 * convert back with to_utf8.
 */
#include "ui/text_edit.h"

#include "render/font_set.h"
#include "unicode/utf8.h"

#include <algorithm>

namespace vc::ui {
namespace {

bool insert(std::u32string& chars, std::size_t& caret, char32_t cp) {
    // A full field or a dropped character leaves both text and caret as they were.
    if (chars.size() >= kFieldMaxChars || render::is_dropped_character(cp)) return false;
    chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(caret), cp);
    ++caret;
    return true;
}

}  // namespace

EditOutcome edit_text(std::u32string& chars, std::size_t& caret, const UiInput& input) {
    EditOutcome out;
    // The text may have become shorter since the caret was stored.
    caret = std::min(caret, chars.size());
    for (const char32_t cp : input.typed) out.changed |= insert(chars, caret, cp);
    if (input.paste && chars.size() < kFieldMaxChars) {
        for (const char32_t cp : to_chars(*input.paste)) {
            if (chars.size() >= kFieldMaxChars) break;
            out.changed |= insert(chars, caret, cp);
        }
    }
    if (input.backspace && caret > 0) {
        // The caret steps back first: in "abc" with caret 2, b goes and the caret becomes 1.
        chars.erase(--caret, 1);
        out.changed = true;
    }
    if (input.del && caret < chars.size()) {
        chars.erase(caret, 1);
        out.changed = true;
    }
    if (input.left && caret > 0) --caret;
    if (input.right && caret < chars.size()) ++caret;
    if (input.home) caret = 0;
    if (input.end) caret = chars.size();
    out.enter = input.enter;
    out.escape = input.escape;
    return out;
}

std::u32string to_chars(std::string_view text) {
    std::u32string chars;
    // decode_next moves pos past what it read, which ends the loop.
    for (std::size_t pos = 0; pos < text.size();) chars += unicode::decode_next(text, pos);
    return chars;
}

std::string to_utf8(std::u32string_view chars) {
    std::string text;
    for (const char32_t cp : chars) unicode::append_utf8(text, cp);
    return text;
}

}  // namespace vc::ui
