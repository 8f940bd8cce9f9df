/*
 * Runs the section header and the paragraph on a fake canvas and checks how far each moves the
 * cursor ctx.y and which lines of text it draws where.
 */
#include "render/font_set.h"
#include "support/ui_frame.h"
#include "ui/palette.h"
#include "ui/text_blocks.h"

#include <gtest/gtest.h>

namespace vc::ui {
namespace {

using Fake = test::FakeCanvas;

class TextBlocksTest : public test::UiFrameTest {};

TEST_F(TextBlocksTest, SectionCaptionsAreUpperCasedInTheAccent) {
    UiContext ctx = context();
    section_header(ctx, "Stra\u00dfe");
    EXPECT_EQ(ctx.y, 132);
    const auto caption = drawn("STRASSE", render::kSlotBlackItalic, 13);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->x, kX);
    EXPECT_EQ(caption->baseline, 122);
    EXPECT_EQ(caption->color, accent);
}

TEST_F(TextBlocksTest, ParagraphsWrapAt17ALine) {
    // 48 characters of 6.25 pixels fill the 300-pixel line.
    const std::string first(40, 'a'), second(30, 'b'), third(20, 'c');
    struct Case {
        std::string text;
        bool muted;
        float cursor;
    };
    // 40 and 30 characters with a space make 71, and 30 and 20 make 51, both over 48, so each word
    // gets a line of its own. Empty text adds just the closing 4 pixels.
    const Case cases[] = {
        {first + " " + second + " " + third, true, 100 + 3 * 17 + 4},
        {"", false, 104},
    };
    for (const Case& c : cases) {
        next_frame();
        UiContext ctx = context();
        paragraph(ctx, c.text, c.muted);
        EXPECT_EQ(ctx.y, c.cursor);
    }
    next_frame();
    UiContext ctx = context();
    paragraph(ctx, cases[0].text, true);
    const auto line3 = drawn(third, render::kSlotRegular, 12.5f);
    ASSERT_TRUE(line3);
    EXPECT_EQ(line3->baseline, 100 + 2 * 17 + 13);
    EXPECT_EQ(line3->color, MUTED);

    // Only the lines inside the clip band are drawn.
    next_frame();
    UiContext clipped = context();
    // The lines start at 100, 117 and 134, so a band that ends at 120 still touches the second and
    // misses the third.
    clipped.clip_bottom = 120;
    paragraph(clipped, cases[0].text, false);
    EXPECT_TRUE(drawn(second, render::kSlotRegular, 12.5f));
    EXPECT_FALSE(drawn(third, render::kSlotRegular, 12.5f));
}

}  // namespace
}  // namespace vc::ui
