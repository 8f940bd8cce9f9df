/*
 * Runs a slider in immediate mode: each call handles the pointer, updates the caller's value,
 * draws the result and moves the cursor. The drag lives in the shared UiState under the slider's
 * id, so one slider at most is dragged at a time and ids must differ.
 */
#include "ui/slider.h"

#include "render/primitives.h"
#include "render/text.h"
#include "ui/palette.h"
#include "ui/widget_id.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace vc::ui {
namespace {

constexpr float kValueSize = 12.5f;

std::string value_text(float value, float step, std::string_view unit) {
    // A step of 5 shows no decimals, 0.5 one and 0.05 two.
    const int decimals = step >= 1 ? 0 : step >= 0.1f ? 1 : 2;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, static_cast<double>(value));
    return std::string(digits) + std::string(unit);
}

// The value at a share t of the track, on the step grid.
float quantised(float t, float min, float max, float step) {
    const double raw = (static_cast<double>(max) - min) * t + min;
    // Grid points are multiples of step counted from zero, not from min. With 0..1 and step 0.6, t
    // = 1 gives 1.67, rounds to 2 steps or 1.2, and the clamp brings it back to 1.
    const double snapped = std::round(raw / step) * step;
    return static_cast<float>(std::clamp(snapped, static_cast<double>(min), static_cast<double>(max)));
}

void draw_slider(UiContext& ctx, std::string_view label, float value, float min, float max, float step,
                 std::string_view unit) {
    const float x = ctx.x, y = ctx.y, width = ctx.width;
    render::draw_text_fitted(ctx.canvas, ctx.fonts, label, render::kSlotRegular, x, y + 16, 13, WHITE, width - 80);
    const std::string shown = value_text(value, step, unit);
    const float shown_width = render::text_width(ctx.fonts, shown, render::kSlotSemiBold, kValueSize);
    render::draw_runs(ctx.canvas, ctx.fonts, shown, render::kSlotSemiBold, x + width - shown_width, y + 16,
                      kValueSize, ctx.accent);

    // A value set outside min..max still draws its knob at an end of the track.
    const float t = std::clamp((value - min) / (max - min), 0.0f, 1.0f);
    render::fill_rounded_rect(ctx.canvas, x, y + 28, width, 4, 2, LINE);
    render::fill_rounded_rect(ctx.canvas, x, y + 28, t * width, 4, 2, ctx.accent);
    ctx.canvas.fill_circle(x + t * width, y + 30, 7, WHITE);
    ctx.canvas.fill_circle(x + t * width, y + 30, 4, ctx.accent);
}

}  // namespace

bool slider(UiContext& ctx, std::string_view id, std::string_view label, float& value, float min, float max,
            float step, std::string_view unit) {
    const std::uint64_t key = widget_id(id);
    const float x = ctx.x, y = ctx.y, width = ctx.width;
    const float old = value;
    // The press area reaches 12 above and below the track's centre, easier to catch than the 4
    // high bar.
    if (pressed(ctx, hit(ctx, x - 4, y + 18, width + 8, 24))) ctx.state.drag = key;
    // The pointer is not tested again here, so a drag goes on when it leaves the row.
    if (ctx.state.drag == key) {
        if (ctx.input.button_held) {
            const float t = std::clamp((ctx.input.pointer_x - x) / width, 0.0f, 1.0f);
            value = quantised(t, min, max, step);
        } else {
            ctx.state.drag.reset();
        }
    }
    if (band_visible(ctx, y, y + 44)) draw_slider(ctx, label, value, min, max, step, unit);
    // Advances even when nothing was drawn, so scrolling does not shift the rows below.
    ctx.y += 48;
    return std::abs(value - old) > 1.1920929e-7f;
}

}  // namespace vc::ui
