/*
 * Runs a text field each frame: a press takes the focus, a focused field passes the input to
 * edit_text, and the result is drawn in the same call. Focus and caret are shared through UiState,
 * so one field at a time is edited and ids must differ.
 */
#include "ui/text_field.h"

#include "render/primitives.h"
#include "render/text.h"
#include "ui/palette.h"
#include "ui/text_edit.h"
#include "ui/widget_id.h"

#include <cmath>

namespace vc::ui {
namespace {

constexpr float kTextSize = 13;
constexpr float kPadding = 9;

float chars_width(UiContext& ctx, std::u32string_view chars) {
    return render::text_width(ctx.fonts, to_utf8(chars), render::kSlotRegular, kTextSize);
}

// The characters around the caret that fit the box, chosen afresh each frame.
std::u32string_view shown_window(UiContext& ctx, std::u32string_view chars, std::size_t caret, float inner) {
    // Drops characters from the front until the text up to the caret fits, with 4 spare for the
    // caret bar, then from the back until the rest fits. Neither loop passes the caret.
    std::size_t start = 0;
    while (start != caret && chars_width(ctx, chars.substr(start, caret - start)) > inner - 4) ++start;
    std::size_t end = chars.size();
    while (end != caret && chars_width(ctx, chars.substr(start, end - start)) > inner) --end;
    return chars.substr(start, end - start);
}

void draw_field(UiContext& ctx, std::u32string_view chars, std::string_view placeholder, bool focused, bool hovered,
                float x, float y, float width) {
    render::fill_rounded_rect(ctx.canvas, x, y, width, kFieldHeight, 6, FIELD);
    if (focused) {
        render::stroke_rounded_rect(ctx.canvas, x, y, width, kFieldHeight, 6, 1.5f, ctx.accent);
    } else {
        render::stroke_rounded_rect(ctx.canvas, x, y, width, kFieldHeight, 6, 1, hovered ? HOVER_LINE : LINE);
    }
    const float inner = width - 2 * kPadding;
    const float baseline = y + 20.5f;
    if (chars.empty() && !focused) {
        render::draw_text_fitted(ctx.canvas, ctx.fonts, placeholder, render::kSlotRegular, x + kPadding, baseline,
                                 kTextSize, MUTED, inner);
        return;
    }
    // Without focus the caret counts as being at the end, so a long text shows its tail.
    const std::size_t caret = focused ? std::min(ctx.state.caret, chars.size()) : chars.size();
    const std::u32string_view shown = shown_window(ctx, chars, caret, inner);
    render::draw_runs(ctx.canvas, ctx.fonts, to_utf8(shown), render::kSlotRegular, x + kPadding, baseline,
                      kTextSize, WHITE);
    // On for the first half of each second: 3.2 gives 6, even and lit; 3.7 gives 7, odd and dark.
    const bool caret_on = static_cast<long long>(std::floor(2 * ctx.time)) % 2 == 0;
    if (focused && caret_on) {
        // The shown view points into chars, so the pointer difference is the index of its first
        // character.
        const std::size_t start = static_cast<std::size_t>(shown.data() - chars.data());
        const float caret_x = x + kPadding + chars_width(ctx, chars.substr(start, caret - start));
        ctx.canvas.fill_rect(caret_x, y + 7, 1.5f, 18, ctx.accent);
    }
}

}  // namespace

TextFieldResult text_field(UiContext& ctx, std::string_view id, std::string& text, std::string_view placeholder,
                           float x, float y, float width) {
    const std::uint64_t key = widget_id(id);
    UiState& state = ctx.state;
    // Read before the press is handled, so the frame that gives focus does not also edit.
    const bool focused = state.focus == key;
    std::u32string chars = to_chars(text);

    const bool hovered = hit(ctx, x, y, width, kFieldHeight);
    if (pressed(ctx, hovered)) {
        state.focus = key;
        state.caret = chars.size();
        state.press_taken = true;
    }

    TextFieldResult result;
    if (focused) {
        const EditOutcome edit = edit_text(chars, state.caret, ctx.input);
        if (edit.escape) state.focus.reset();
        // Written back only on a change, so a text that is merely shown keeps its exact bytes.
        if (edit.changed) text = to_utf8(chars);
        result = {edit.changed, edit.enter};
    }
    // Checked after the press and Escape, so a newly focused field counts as seen and
    // drop_unseen_focus keeps it.
    if (state.focus == key) state.focus_seen = true;

    if (band_visible(ctx, y, y + kFieldHeight)) draw_field(ctx, chars, placeholder, focused, hovered, x, y, width);
    return result;
}

}  // namespace vc::ui
