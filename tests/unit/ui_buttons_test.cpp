/*
 * Draws buttons, button pairs and toggles on a recording canvas and checks texts, fills, cursor
 * and return values. The press tests take two frames: the first finds where a label was drawn, and
 * the second puts the pointer there and calls the widget again. A widget must therefore be laid
 * out at the same place in both frames.
 */
#include "render/font_set.h"
#include "support/ui_frame.h"
#include "ui/button.h"
#include "ui/palette.h"
#include "ui/toggle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vc::ui {
namespace {

using Fake = test::FakeCanvas;
using render::kSlotSemiBold;

class ButtonsTest : public test::UiFrameTest {
protected:
    bool filled_with(platform::Color colour) const {
        return std::ranges::any_of(canvas.calls_of<Fake::FillRect>(), [&](const auto& r) { return r.color == colour; });
    }
};

TEST_F(ButtonsTest, LabelsAreCentredOrFittedInsideTheButton) {
    struct Case {
        float width;
        const char* label;
        const char* shown;
        float x;
    };
    // Characters are 6.25 wide at size 12.5, so "Save changes" needs 75 and does not fit into 50
    // minus 6 on either side.
    const Case cases[] = {
        {100, "OK", "OK", 60},                     // 16 + (100 - 12.5) / 2, snapped
        {50, "Save changes", "Save\u2026", 22},    // 6 from the left, cut to 38 with the blank trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        next_frame();
        UiContext ctx = context();
        button(ctx, kX, 100, c.width, 30, c.label, false);
        const auto shown = drawn(c.shown, kSlotSemiBold, 12.5f);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->x, c.x);
        EXPECT_EQ(shown->baseline, 120);
        EXPECT_EQ(shown->color, WHITE);
        EXPECT_TRUE(filled_with(FIELD));
    }
}

TEST_F(ButtonsTest, PrimaryButtonsTakeTheAccentAndDimUnderThePointer) {
    // The accent is set before the context is made; on this bright yellow the label has to be
    // dark.
    accent = {1, 0.88f, 0, 1};
    UiContext ctx = context();
    EXPECT_FALSE(button(ctx, kX, 100, 100, 30, "Go", true));
    const auto label = drawn("Go", kSlotSemiBold, 12.5f);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->color, DARK);
    EXPECT_TRUE(filled_with(accent));

    next_frame();
    press_on(*label);
    UiContext pressed_ctx = context();
    EXPECT_TRUE(button(pressed_ctx, kX, 100, 100, 30, "Go", true));
    // Under the pointer the same accent is filled with alpha 0.85.
    EXPECT_TRUE(filled_with({1, 0.88f, 0, 0.85f}));
    EXPECT_TRUE(state.hover);
}

TEST_F(ButtonsTest, WideButtonsAndPairsAdvanceTheCursor) {
    UiContext ctx = context();
    // A wide button and a pair each move the cursor by 36, from 100 to 136 and then 172.
    wide_button(ctx, "Connect", false);
    EXPECT_EQ(ctx.y, 136);
    button_pair(ctx, "Import", "Export");
    EXPECT_EQ(ctx.y, 172);
    const auto exported = drawn("Export", kSlotSemiBold, 12.5f);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->x, 224);  // 16 + 146 + 8 + (146 - 37.5) / 2, snapped

    next_frame();
    press_on(*exported);
    // The pair started at 136 in the first frame, so it must start there again for the press to
    // hit it.
    UiContext pair = context(136);
    const ButtonPairResult result = button_pair(pair, "Import", "Export");
    EXPECT_FALSE(result.left);
    EXPECT_TRUE(result.right);
}

TEST_F(ButtonsTest, AToggleFlipsOnAPressAnywhereOnItsRow) {
    bool value = false;
    UiContext ctx = context();
    EXPECT_FALSE(toggle(ctx, "Always on top", value));
    EXPECT_EQ(ctx.y, 132);
    EXPECT_TRUE(filled_with(LINE));
    const auto label = drawn("Always on top", render::kSlotRegular, 13);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->baseline, 119);

    next_frame();
    // The press lands on the label, not on the switch, to show that the whole row reacts.
    press_on(*label);
    UiContext flip = context();
    EXPECT_TRUE(toggle(flip, "Always on top", value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(filled_with(accent));
    // This holds because next_frame drops the drawing of the frame before, where the track was
    // still filled with LINE.
    EXPECT_FALSE(filled_with(LINE));
}

}  // namespace
}  // namespace vc::ui
