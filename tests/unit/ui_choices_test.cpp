/*
 * Checks how choice pills and chips are laid out in rows, drawn and pressed, using a recording
 * canvas with predictable text widths. Both widgets place items from left to right, start a new
 * row when the next one would pass the right edge, and move the context's cursor below the last
 * row. Presses are tested by drawing once, taking a label's position, and drawing again in a new
 * frame with the pointer on it. A context is made anew for each frame, so a changed width has to
 * be set again.
 */
#include "render/font_set.h"
#include "support/ui_frame.h"
#include "ui/choices.h"
#include "ui/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vc::ui {
namespace {

using Fake = test::FakeCanvas;
using render::kSlotRegular;
using render::kSlotSemiBold;

class ChoicesTest : public test::UiFrameTest {
protected:
    struct Place {
        const char* text;
        float x, baseline;
    };
    void expect_places(std::uint32_t slot, std::initializer_list<Place> places) {
        for (const Place& p : places) {
            const auto at = drawn(p.text, slot, 12);
            // The assertion leaves this helper alone; the calling test goes on.
            ASSERT_TRUE(at) << p.text;
            EXPECT_EQ(at->x, p.x) << p.text;
            EXPECT_EQ(at->baseline, p.baseline) << p.text;
        }
    }
    long lines_in(platform::Color colour) const {
        return std::ranges::count_if(canvas.calls_of<Fake::Line>(), [&](const auto& l) { return l.color == colour; });
    }

    const std::array<std::string_view, 4> pills{"Alpha", "Bravo Charlie Delta", "Echo Foxtrot Golf Hotel", "India"};
    const std::vector<std::string> chips{"one", "two three", "four"};
};

TEST_F(ChoicesTest, PillsWrapIntoRows34Apart) {
    std::size_t selected = 0;
    UiContext ctx = context();
    EXPECT_FALSE(choice_pills(ctx, pills, selected));
    // 6 pixels a character, 22 around each label, 6 between pills; the third would end past 316.
    expect_places(kSlotSemiBold, {{"Alpha", 27, 119}, {"Bravo Charlie Delta", 85, 119},
                                  {"Echo Foxtrot Golf Hotel", 27, 153}, {"India", 193, 153}});
    EXPECT_EQ(ctx.y, 134 + 38);
}

TEST_F(ChoicesTest, APressOnAnotherPillSelectsIt) {
    std::size_t selected = 0;
    UiContext first = context();
    choice_pills(first, pills, selected);
    const auto india = drawn("India", kSlotSemiBold, 12);
    const auto alpha = drawn("Alpha", kSlotSemiBold, 12);
    ASSERT_TRUE(india && alpha);

    next_frame();
    press_on(*alpha);
    UiContext same = context();
    // Pressing the pill that is already selected is not a change, so the result stays false.
    EXPECT_FALSE(choice_pills(same, pills, selected));

    next_frame();
    press_on(*india);
    UiContext other = context();
    EXPECT_TRUE(choice_pills(other, pills, selected));
    EXPECT_EQ(selected, 3u);
    EXPECT_TRUE(state.hover);
}

TEST_F(ChoicesTest, TheSelectedLabelContrastsWithTheAccent) {
    struct Case {
        platform::Color accent, label;
    };
    // The two accents call for opposite label colours, while a label that is not selected stays
    // white with both.
    for (const Case c : {Case{kAccent, WHITE}, Case{{1, 0.88f, 0, 1}, DARK}}) {
        next_frame();
        accent = c.accent;
        std::size_t selected = 1;
        UiContext ctx = context();
        choice_pills(ctx, pills, selected);
        EXPECT_EQ(drawn("Bravo Charlie Delta", kSlotSemiBold, 12)->color, c.label);
        EXPECT_EQ(drawn("Alpha", kSlotSemiBold, 12)->color, WHITE);
    }
}

TEST_F(ChoicesTest, AnOverlongLabelIsFittedInsideItsPill) {
    std::string label;
    for (int i = 0; i < 60; ++i) label += static_cast<char>('a' + i % 26);
    // The array holds a view of label, so the string must stay unchanged while the pills are
    // drawn.
    const std::array<std::string_view, 1> one{label};
    std::size_t selected = 0;
    UiContext ctx = context();
    choice_pills(ctx, one, selected);
    // 278 pixels inside the pill hold 45 characters and the "…".
    expect_places(kSlotSemiBold, {{(label.substr(0, 45) + "\u2026").c_str(), 27, 119}});
    const auto rects = canvas.calls_of<Fake::FillRect>();
    for (const auto& r : rects) EXPECT_LE(r.x + r.w, kX + kWidth);
}

TEST_F(ChoicesTest, ChipsWrapIntoRows32ApartAndReportTheirIndex) {
    UiContext ctx = context();
    // With this width the right edge is at 166. The second chip runs from 74 to 162 and just fits.
    ctx.width = 150;
    EXPECT_FALSE(chip_list(ctx, chips));
    // 6 pixels a character and 34 around each text; "four" would end past 166.
    expect_places(kSlotRegular, {{"one", 27, 118}, {"two three", 85, 118}, {"four", 27, 150}});
    EXPECT_EQ(ctx.y, 132 + 36);
    // Three chips with a cross of two strokes each.
    EXPECT_EQ(lines_in(MUTED), 6);

    const auto four = drawn("four", kSlotRegular, 12);
    ASSERT_TRUE(four);
    next_frame();
    press_on(*four);
    UiContext again = context();
    again.width = 150;
    EXPECT_EQ(chip_list(again, chips), 2u);
    EXPECT_EQ(lines_in(accent), 2);  // the cross of the chip under the pointer
}

TEST_F(ChoicesTest, AnEmptyChipListDrawsNothingAndKeepsTheCursor) {
    UiContext ctx = context();
    // The pointer is pressed where a first chip would be, so a stray hit would be noticed.
    press_at(kX + 5, 105);
    EXPECT_FALSE(chip_list(ctx, std::vector<std::string>{}));
    EXPECT_EQ(ctx.y, 100);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(ChoicesTest, RowsOutsideTheClipBandAreLaidOutButNotDrawn) {
    UiContext ctx = context();
    ctx.width = 150;
    // The first row starts at 100 and lies above the band, the second starts at 132 and is inside
    // it. The press falls on "one", which must not react while it is clipped, yet its row still
    // counts towards the final cursor.
    ctx.clip_top = 130;
    press_at(30, 110);
    EXPECT_FALSE(chip_list(ctx, chips));
    EXPECT_EQ(ctx.y, 168);
    EXPECT_FALSE(drawn("one", kSlotRegular, 12));
    EXPECT_TRUE(drawn("four", kSlotRegular, 12));
}

}  // namespace
}  // namespace vc::ui
