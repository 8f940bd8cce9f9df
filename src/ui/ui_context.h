#pragma once

#include "platform/canvas.h"
#include "render/font_set.h"
#include "ui/ui_input.h"
#include "ui/ui_state.h"

// One drawing pass of widgets: the frame's input, the kept state, where to draw and the layout cursor.
namespace vc::ui {

struct UiContext {
    const UiInput& input;
    UiState& state;
    render::FontSet& fonts;
    platform::Canvas& canvas;
    double time = 0;  // seconds of the frame clock
    platform::Color accent;
    float x = 0;
    float width = 0;
    float y = 0;  // the layout cursor; row widgets advance it
    float clip_top = 0;
    float clip_bottom = 0;
};

// Whether anything of the vertical extent top..bottom lies within the clip band.
bool band_visible(const UiContext& ctx, float top, float bottom);

// The pointer is present and lies on the rectangle, left and top edges inclusive.
bool pointer_over(const UiInput& input, float x, float y, float w, float h);

// The pointer lies on the rectangle within the clip band; a hit marks hover.
bool hit(const UiContext& ctx, float x, float y, float w, float h);

// A press this frame on a hit.
bool pressed(const UiContext& ctx, bool hit);

}  // namespace vc::ui
