/*
 * Checks a colour box that can be edited as text or through RGB sliders opened from its swatch.
 * Typed text lives in a draft in the shared UI state, and the caller's string changes only when
 * the draft is a complete colour. The helper run draws the field once with a new context at the
 * same place; tests set input, call run and then start the next frame. Typing needs the focus,
 * which focus_box obtains by pressing on the shown text.
 */
#include "render/font_set.h"
#include "support/ui_frame.h"
#include "ui/color_field.h"
#include "ui/palette.h"
#include "ui/widget_id.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vc::ui {
namespace {

using Fake = test::FakeCanvas;
using render::kSlotRegular;

class ColorFieldTest : public test::UiFrameTest {
protected:
    struct Run {
        bool changed;
        float cursor;
    };
    Run run(std::string& color, std::string_view key = "look.accent") {
        UiContext ctx = context();
        const bool changed = color_field(ctx, key, "Accent", color);
        return {changed, ctx.y};
    }

    // The middle of the first box filled in this colour, as fill_rounded_rect draws it.
    std::optional<platform::Vec2> filled(platform::Color colour) const {
        // Compares colours exactly and takes the first match in drawing order, so a test needs a
        // colour that no earlier box uses.
        for (const auto& r : canvas.calls_of<Fake::FillRect>()) {
            if (r.color == colour) return platform::Vec2{r.x + r.w / 2, r.y + r.h / 2};
        }
        return std::nullopt;
    }

    // Focuses the box by pressing on its text or placeholder.
    void focus_box(std::string& color) {
        // This first pass finds the text to press on; an empty colour shows the placeholder
        // instead. The helper ends on a new frame, ready for the caller's input.
        run(color);
        const auto shown = drawn(color.empty() ? "#RRGGBB" : color, kSlotRegular, 13);
        ASSERT_TRUE(shown);
        next_frame();
        press_on(*shown);
        run(color);
        next_frame();
    }

    void type(std::string& color, std::u32string text, bool expect_change) {
        input.typed = std::move(text);
        EXPECT_EQ(run(color).changed, expect_change);
        // The new frame discards the typed text; otherwise the next run would enter it again.
        next_frame();
    }
};

TEST_F(ColorFieldTest, TypingKeepsTheColourUntilItIsComplete) {
    std::string color;
    focus_box(color);
    for (const char32_t c : U"abcd") {
        // Iterating over a string literal also visits its terminating zero, which is not to be
        // typed.
        if (c != 0) type(color, std::u32string(1, c), false);
    }
    EXPECT_EQ(color, "");
    run(color);
    EXPECT_TRUE(drawn("#ABCD", kSlotRegular, 13));

    next_frame();
    type(color, U"1", false);
    type(color, U"2", true);
    EXPECT_EQ(color, "#ABCD12");
    // The caret stands behind the hash and six digits, although the hash was never typed.
    EXPECT_EQ(state.caret, 7u);
}

TEST_F(ColorFieldTest, TextsThatCannotBecomeAColourAreDropped) {
    std::string color = "#112233";
    focus_box(color);
    // Appended to a complete colour, one more character makes 8 bytes that do not parse.
    type(color, U"4", false);
    EXPECT_EQ(color, "#112233");
    run(color);
    EXPECT_TRUE(drawn("#112233", kSlotRegular, 13));
    EXPECT_EQ(state.caret, 7u);

    std::string empty;
    // Clearing the state drops the focus and draft of the first colour before the second is
    // edited.
    state = {};
    next_frame();
    focus_box(empty);
    // None of these letters is a hex digit, so the draft stays empty.
    type(empty, U"ghijklm", false);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(state.color_draft->text, "");
}

TEST_F(ColorFieldTest, PastedColoursAreTrimmedUpperCasedAndGivenTheirHash) {
    std::string color;
    focus_box(color);
    input.paste = " 0a0b0c ";
    // Blanks go, letters become upper case and the hash is put in front, so " 0a0b0c " is complete
    // in one step.
    EXPECT_TRUE(run(color).changed);
    EXPECT_EQ(color, "#0A0B0C");
    EXPECT_EQ(state.caret, 7u);
}

TEST_F(ColorFieldTest, LeavingTheBoxShowsTheStoredColourAgain) {
    std::string color = "#123456";
    focus_box(color);
    input.backspace = true;
    run(color);
    EXPECT_EQ(state.color_draft->text, "#12345");
    next_frame();
    // The draft "#12345" is incomplete and was never stored, so losing the focus discards it.
    state.focus.reset();
    run(color);
    EXPECT_FALSE(state.color_draft);
    EXPECT_TRUE(drawn("#123456", kSlotRegular, 13));
}

TEST_F(ColorFieldTest, TheSwatchOpensRgbSlidersThatStoreTheColour) {
    std::string color = "#112233";
    EXPECT_EQ(run(color).cursor, 138);
    const auto swatch = filled({0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 1});
    ASSERT_TRUE(swatch);

    next_frame();
    press_at(swatch->x, swatch->y);
    // The open editor adds three sliders of 48 each below the field, which moves the cursor from
    // 138 to 282.
    EXPECT_EQ(run(color).cursor, 138 + 3 * 48);
    EXPECT_EQ(state.color_editor, widget_id("look.accent"));
    for (const char* shown : {"17", "34", "51"}) EXPECT_TRUE(drawn(shown, render::kSlotSemiBold, 12.5f)) << shown;

    // The G slider is the second; drag it to the far right.
    const auto knobs = canvas.calls_of<Fake::FillCircle>();
    // Two circles are drawn for each slider, so index 2 is the first circle of the second one.
    ASSERT_EQ(knobs.size(), 6u);
    next_frame();
    press_at(knobs[2].cx, knobs[2].cy);
    run(color);
    next_frame();
    // The pointer goes past the right end while the button stays down; the value stops at 255,
    // which is FF, and red and blue keep theirs.
    input.pointer_x = kX + kWidth + 20;
    EXPECT_TRUE(run(color).changed);
    EXPECT_EQ(color, "#11FF33");

    // A second press on the swatch closes the editor.
    next_frame();
    // A frame with the button up ends the drag, so that the following press counts as a new one.
    // The swatch has not moved, so its old position still serves although its colour has changed.
    input.button_held = false;
    run(color);
    press_at(swatch->x, swatch->y);
    EXPECT_EQ(run(color).cursor, 138);
    EXPECT_FALSE(state.color_editor);
}

TEST_F(ColorFieldTest, AnotherSwatchTakesTheEditorOver) {
    // The state holds a single editor id, so opening this one replaces the other field's.
    state.color_editor = widget_id("look.text");
    std::string color = "#FFFFFF";
    run(color);
    const auto swatch = filled(WHITE);
    ASSERT_TRUE(swatch);
    next_frame();
    press_at(swatch->x, swatch->y);
    run(color);
    EXPECT_EQ(state.color_editor, widget_id("look.accent"));
}

TEST_F(ColorFieldTest, AColourThatDoesNotParseIsBlackWithZeroSliders) {
    std::string color = "teal";
    state.color_editor = widget_id("look.accent");
    EXPECT_FALSE(run(color).changed);
    EXPECT_TRUE(filled({0, 0, 0, 1}));
    EXPECT_TRUE(drawn("0", render::kSlotSemiBold, 12.5f));
    // Drawing with the editor open must not write black back over a text that does not parse.
    EXPECT_EQ(color, "teal");
}

}  // namespace
}  // namespace vc::ui
