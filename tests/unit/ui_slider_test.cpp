#include "render/font_set.h"
#include "support/ui_frame.h"
#include "ui/palette.h"
#include "ui/slider.h"
#include "ui/widget_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace vc::ui {
namespace {

using Fake = test::FakeCanvas;

class SliderTest : public test::UiFrameTest {
protected:
    struct Range {
        float min, max, step;
    };

    bool run(float& value, Range r = {0, 10, 0.5f}, std::string_view unit = "") {
        UiContext ctx = context();
        const bool changed = slider(ctx, "look.size", "Size", value, r.min, r.max, r.step, unit);
        EXPECT_EQ(ctx.y, 148);
        return changed;
    }

    // The white disc of the knob as drawn.
    std::optional<Fake::FillCircle> knob() const {
        for (const auto& c : canvas.calls_of<Fake::FillCircle>()) {
            if (c.radius == 7 && c.color == WHITE) return c;
        }
        return std::nullopt;
    }

    // Grabs the knob where it was drawn, then drags it to pointer x in the next frame.
    float drag_to(float& value, Range r, float pointer_x) {
        run(value, r);
        const auto at = knob();
        EXPECT_TRUE(at);
        next_frame();
        press_at(at->cx, at->cy);
        run(value, r);
        next_frame();
        input.pointer_x = pointer_x;
        run(value, r);
        return value;
    }
};

TEST_F(SliderTest, ValueTextDecimalsFollowTheStep) {
    struct Case {
        float value, step;
        const char* unit;
        const char* shown;
    };
    const Case cases[] = {
        {1.5f, 0.05f, "", "1.50"}, {1.5f, 0.1f, " s", "1.5 s"}, {12, 1, " px", "12 px"},
        {0.3f, 0.09f, "", "0.30"}, {7, 2, "", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        next_frame();
        float value = c.value;
        run(value, {0, 20, c.step}, c.unit);
        const auto shown = drawn(c.shown, render::kSlotSemiBold, 12.5f);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->color, accent);
        EXPECT_NEAR(shown->x + shown->width, kX + kWidth, 0.5f);  // right-aligned
        EXPECT_EQ(shown->baseline, 116);
        ASSERT_TRUE(drawn("Size", render::kSlotRegular, 13));
    }
}

TEST_F(SliderTest, DraggingQuantisesAndClampsToTheRange) {
    struct Case {
        Range range;
        float start, pointer_x, expected;
    };
    const Case cases[] = {
        {{0, 10, 0.5f}, 5, kX + 78, 2.5f},             // 2.6 to the nearest half
        {{0, 10, 1}, 5, kX + 75, 3},                   // 2.5: halves away from zero
        {{0, 10, 0.5f}, 5, kX - 50, 0},                // left of the track
        {{0, 10, 0.5f}, 5, kX + kWidth + 90, 10},      // right of it
        {{0.5f, 3, 0.05f}, 1, kX + kWidth * 0.5f, 1.75f},
        {{-10, 10, 3}, 0, kX + kWidth, 9},             // steps count from zero, not from min
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer_x);
        next_frame();
        state.drag.reset();
        float value = c.start;
        EXPECT_FLOAT_EQ(drag_to(value, c.range, c.pointer_x), c.expected);
    }
}

TEST_F(SliderTest, ADragHoldsUntilReleaseAndReportsOnlyMoves) {
    float value = 5;
    run(value);
    const auto at = knob();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->cx, kX + kWidth / 2);

    next_frame();
    press_at(at->cx, at->cy);
    EXPECT_FALSE(run(value));  // pressed on the value it has
    EXPECT_EQ(state.drag, widget_id("look.size"));

    // Far below the grab area, still held: the drag goes on.
    next_frame();
    input.pointer_x = kX + kWidth;
    input.pointer_y = 600;
    EXPECT_TRUE(run(value));
    EXPECT_EQ(value, 10);

    next_frame();
    input.button_held = false;
    input.pointer_x = kX;
    EXPECT_FALSE(run(value));
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(state.drag);
}

TEST_F(SliderTest, PressesOutsideTheGrabAreaOrTheClipBandMiss) {
    float value = 5;
    for (const float y : {100.0f + 17, 100.0f + 42}) {
        next_frame();
        press_at(kX + 10, y);
        run(value);
        EXPECT_FALSE(state.drag) << y;
    }
    next_frame();
    press_at(kX + 10, 130);
    UiContext ctx = context();
    ctx.clip_bottom = 125;
    slider(ctx, "look.size", "Size", value, 0, 10, 0.5f, "");
    EXPECT_FALSE(state.drag);
    // Above the band only the label row is gone; wholly outside, nothing is drawn.
    EXPECT_FALSE(canvas.calls.empty());
    next_frame();
    UiContext below = context(700);
    slider(below, "look.size", "Size", value, 0, 10, 0.5f, "");
    EXPECT_TRUE(canvas.calls.empty());
}

}  // namespace
}  // namespace vc::ui
