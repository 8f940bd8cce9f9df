#pragma once

#include "render/font_set.h"
#include "support/fake_canvas.h"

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

}  // namespace vc::test
