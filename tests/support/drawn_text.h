#pragma once

#include "render/font_set.h"
#include "support/fake_canvas.h"
#include "support/frame_input.h"
#include "ui/ui_input.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Finding a text among the glyph quads a FakeCanvas recorded, so tests press on labels where they were drawn.
namespace vc::test {

struct DrawnText {
    float x = 0;         // the pen's start, snapped as drawing snaps it
    float baseline = 0;
    float width = 0;     // text_width of the text
    platform::Color color;
};

// The first place, from the nth match on, where the text was drawn in the slot at the size.
std::optional<DrawnText> find_text(const FakeCanvas& canvas, render::FontSet& fonts, std::string_view text,
                                   std::uint32_t slot, float size, std::size_t nth = 0);

// The primary button goes down on the middle of the drawn text, a little above its baseline.
inline void press_input_on(ui::UiInput& input, const DrawnText& text) {
    press_input_at(input, text.x + text.width / 2, text.baseline - 4);
}

}  // namespace vc::test
