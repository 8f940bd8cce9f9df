/*
 * Edits one colour text in two ways, through a hex box and through R, G and B sliders. The box
 * runs first and keeps unfinished typing as a draft in the shared UI state, tagged with its field,
 * so the colour itself is replaced only by text that parses. The sliders run afterwards on the
 * resulting colour, and their change also overwrites this field's draft. Focus, caret, draft and
 * the open editor all live in that state and carry over between frames.
 */
#include "ui/color_field.h"

#include "render/primitives.h"
#include "render/text.h"
#include "texts/color.h"
#include "ui/palette.h"
#include "ui/slider.h"
#include "ui/text_edit.h"
#include "ui/text_field.h"
#include "ui/widget_id.h"
#include "unicode/case.h"
#include "unicode/white_space.h"

#include <algorithm>
#include <array>

namespace vc::ui {
namespace {

constexpr float kBoxWidth = 96;

// The caret counts characters as to_chars splits them, not bytes of the text.
struct Normalised {
    std::string text;
    std::size_t caret = 0;
};

// Trimmed, upper-cased and with its "#", the caret kept beside the same character.
Normalised normalised(std::string_view typed, std::size_t caret) {
    const std::string_view kept = unicode::trim(typed);
    // Relies on trim returning a view into `typed`, so the pointer difference is the number of
    // bytes cut from the front. Two spaces and "ab" with the caret at 3 become "#AB" with the
    // caret at 2: minus two spaces, plus the "#".
    const std::size_t dropped_front = to_chars(typed.substr(0, kept.data() - typed.data())).size();
    // The min keeps the unsigned subtraction from wrapping when the caret stood within the cut
    // spaces.
    Normalised out{unicode::to_upper(kept), caret - std::min(caret, dropped_front)};
    if (!out.text.starts_with('#')) {
        out.text.insert(0, "#");
        ++out.caret;
    }
    // Space cut from the end can leave the caret past the text.
    out.caret = std::min(out.caret, to_chars(out.text).size());
    return out;
}

// Edits the typed text, which is the colour itself until the box has the focus. Returns whether the typing
// completed a colour.
bool edit_hex(UiContext& ctx, const std::string& field_id, std::string& color, float x, float y) {
    const std::uint64_t field = widget_id(field_id);
    UiState& state = ctx.state;
    // A draft counts only while its own field has the focus; otherwise the box starts from the
    // stored colour.
    const bool drafting = state.focus == field && state.color_draft && state.color_draft->field == field;
    std::string typed = drafting ? state.color_draft->text : color;
    const std::string before = typed;
    const std::size_t caret_before = state.caret;

    bool changed = false;
    if (text_field(ctx, field_id, typed, "#RRGGBB", x, y, kBoxWidth).changed) {
        Normalised result = normalised(typed, state.caret);
        if (texts::parse_hex_color(result.text)) {
            color = result.text;
            changed = true;
        }
        // Unfinished text may stay up to 7 bytes, the "#" and six more, even if it is no valid
        // hex. A longer one that does not parse, such as "#1234567", is undone together with its
        // caret move.
        if (changed || result.text.size() < 8) {
            typed = std::move(result.text);
            state.caret = result.caret;
        } else {
            typed = before;
            state.caret = caret_before;
        }
    }
    // The focus is read again because text_field may have changed it. Losing it discards this
    // field's draft, but never one that belongs to another field.
    if (state.focus == field) {
        state.color_draft = ColorDraft{field, std::move(typed)};
    } else if (state.color_draft && state.color_draft->field == field) {
        state.color_draft.reset();
    }
    return changed;
}

// The R, G and B sliders of an open editor; each stores the colour it makes with the components above it.
bool edit_components(UiContext& ctx, std::string_view key, std::string& color) {
    texts::Rgb rgb = texts::parse_hex_color(color).value_or(texts::Rgb{});
    // Pointers into `rgb`, so a moved slider changes one part and the others keep theirs: 16, 32,
    // 48 with G moved to 255 gives 16, 255, 48.
    const std::array<std::uint8_t*, 3> parts{&rgb.r, &rgb.g, &rgb.b};
    constexpr std::array<std::string_view, 3> kNames{"R", "G", "B"};
    bool changed = false;
    for (std::size_t i = 0; i < 3; ++i) {
        float value = *parts[i];
        const std::string id = std::string(key) + "#" + std::string(kNames[i]);
        // The id adds the component's name to the key, which keeps the three sliders apart from
        // each other and from the "#hex" box.
        if (slider(ctx, id, kNames[i], value, 0, 255, 1, "")) {
            *parts[i] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
            color = texts::format_hex_color(rgb);
            changed = true;
        }
    }
    return changed;
}

}  // namespace

bool color_field(UiContext& ctx, std::string_view key, std::string_view label, std::string& color) {
    const std::uint64_t id = widget_id(key);
    const float x = ctx.x, y = ctx.y, width = ctx.width;
    // The swatch is 30 wide and ends 104 before the right edge, 8 short of the 96 wide box; the
    // label's limit of width - 142 leaves another 8 before the swatch.
    const float swatch = x + width - 134;
    if (pressed(ctx, hit(ctx, swatch, y + 2, 30, 28))) {
        // The state holds a single open editor, so opening this one closes that of any other
        // field.
        if (ctx.state.color_editor == id) {
            ctx.state.color_editor.reset();
        } else {
            ctx.state.color_editor = id;
        }
    }
    const std::string field_id = std::string(key) + "#hex";
    // Runs even when the row is out of view, so the draft is kept or dropped correctly there too.
    bool changed = edit_hex(ctx, field_id, color, x + width - kBoxWidth, y);
    if (band_visible(ctx, y, y + 32)) {
        render::draw_text_fitted(ctx.canvas, ctx.fonts, label, render::kSlotRegular, x, y + 20, 13, WHITE,
                                 width - 142);
        const texts::Rgb rgb = texts::parse_hex_color(color).value_or(texts::Rgb{});
        const platform::Color fill{rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f, 1.0f};
        render::fill_rounded_rect(ctx.canvas, swatch, y + 2, 30, 28, 6, fill);
        render::stroke_rounded_rect(ctx.canvas, swatch, y + 2, 30, 28, 6, 1, LINE);
    }
    ctx.y += 38;
    if (ctx.state.color_editor == id && edit_components(ctx, key, color)) {
        changed = true;
        // The box shows what the sliders made, not an older half-typed text.
        const std::uint64_t field = widget_id(field_id);
        if (ctx.state.color_draft && ctx.state.color_draft->field == field) ctx.state.color_draft->text = color;
    }
    return changed;
}

}  // namespace vc::ui
