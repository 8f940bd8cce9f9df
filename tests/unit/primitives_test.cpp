/*
 * Runs the drawing helpers against a fake canvas that records each call, then checks the number,
 * position and colour of the recorded shapes. Nothing is rasterised, so the tests pin down how a
 * shape is split into rectangles and triangles. Exact comparison is used for the rectangles and a
 * small tolerance for points on a curve.
 */
#include "render/font_set.h"
#include "render/primitives.h"
#include "support/fake_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vc::render {
namespace {

using Fake = test::FakeCanvas;
const platform::Color kRed{1, 0, 0, 1};

TEST(FillRoundedRect, SplitsIntoThreeRectanglesAndFourQuarterFans) {
    Fake canvas;
    fill_rounded_rect(canvas, 10, 20, 100, 40, 6, kRed);
    const auto rects = canvas.calls_of<Fake::FillRect>();
    ASSERT_EQ(rects.size(), 3u);
    // The middle strip takes the full height and is inset by the radius on both sides: x is 10 + 6
    // and the width 100 - 12. The side strips are 6 wide and leave out the corners, so their
    // height is 40 - 12.
    EXPECT_EQ(rects[0], (Fake::FillRect{16, 20, 88, 40, kRed}));
    EXPECT_EQ(rects[1], (Fake::FillRect{10, 26, 6, 28, kRed}));
    EXPECT_EQ(rects[2], (Fake::FillRect{104, 26, 6, 28, kRed}));
    const auto triangles = canvas.calls_of<Fake::FillTriangle>();
    // Eight triangles for each of the four corners, which makes index 7 the last one of the first
    // fan.
    ASSERT_EQ(triangles.size(), 32u);
    // The top-left fan runs from the left edge (angle pi) to the top edge; every rim point lies on the circle.
    EXPECT_NEAR(triangles[0].b.x, 10, 1e-4);
    EXPECT_NEAR(triangles[0].b.y, 26, 1e-4);
    EXPECT_NEAR(triangles[7].c.x, 16, 1e-4);
    EXPECT_NEAR(triangles[7].c.y, 20, 1e-4);
    // Point a is the centre of the corner and b lies on the rim, so their distance must be the
    // radius.
    for (const auto& t : triangles) EXPECT_NEAR(std::hypot(t.b.x - t.a.x, t.b.y - t.a.y), 6, 1e-4);
}

TEST(FillRoundedRect, SmallRadiiEmptySizesAndInvisibleColours) {
    struct Case {
        float w, h, radius, alpha;
        std::size_t rects;
        std::size_t triangles;
    };
    // The radius is limited to half the shorter side: a height of 1 allows 0.5, which is drawn
    // square, and a height of 20 allows 10. A negative radius also gives a plain rectangle, while
    // an empty size or zero alpha draws nothing.
    const Case cases[] = {
        {50, 20, 0.7f, 1, 1, 0},  // too small to round
        {50, 1, 6, 1, 1, 0},      // the radius is capped at half the height
        {50, 20, -3, 1, 1, 0},
        {0, 20, 6, 1, 0, 0},
        {50, -1, 6, 1, 0, 0},
        {50, 20, 6, 0, 0, 0},
        {50, 20, 100, 1, 3, 32},  // capped at 10
    };
    for (const auto& c : cases) {
        // A fresh canvas for each case, since the counts cover all calls recorded so far.
        Fake canvas;
        fill_rounded_rect(canvas, 0, 0, c.w, c.h, c.radius, {1, 1, 1, c.alpha});
        EXPECT_EQ(canvas.calls_of<Fake::FillRect>().size(), c.rects) << c.w << "x" << c.h << " r" << c.radius;
        EXPECT_EQ(canvas.calls_of<Fake::FillTriangle>().size(), c.triangles);
    }
}

TEST(StrokeRoundedRect, DrawsEdgesAndRingSegmentsInsideTheOutline) {
    Fake canvas;
    stroke_rounded_rect(canvas, 0, 0, 100, 50, 10, 2, kRed);
    const auto rects = canvas.calls_of<Fake::FillRect>();
    ASSERT_EQ(rects.size(), 4u);
    // The edges lie inside the outline: the bottom one starts at 50 - 2 and spans 100 - 20 between
    // the corners. The right one starts at 98 for the same reason.
    EXPECT_EQ(rects[1], (Fake::FillRect{10, 48, 80, 2, kRed}));
    EXPECT_EQ(rects[3], (Fake::FillRect{98, 10, 2, 30, kRed}));
    const auto triangles = canvas.calls_of<Fake::FillTriangle>();
    ASSERT_EQ(triangles.size(), 48u);
    // The first corner is centred at (10, 10); its outer points lie at 10, its inner ones at 8.
    EXPECT_NEAR(std::hypot(triangles[0].a.x - 10, triangles[0].a.y - 10), 10, 1e-4);
    EXPECT_NEAR(std::hypot(triangles[1].c.x - 10, triangles[1].c.y - 10), 8, 1e-4);
}

TEST(PlatformIcon, BoxInThePlatformColourWithItsLetter) {
    FontSet fonts = make_font_set(1.0f);
    struct Case {
        std::uint8_t platform;
        platform::Color box;
        platform::Color letter;
    };
    // Number 9 has no colours of its own and gets those of 0. The alpha passed to the call reaches
    // both box and letter, and 2 is the one case with a dark letter.
    const Case cases[] = {
        {0, {0x91 / 255.0f, 0x46 / 255.0f, 1, 0.5f}, {1, 1, 1, 0.5f}},
        {1, {1, 0, 0x33 / 255.0f, 0.5f}, {1, 1, 1, 0.5f}},
        {2, {0x53 / 255.0f, 0xFC / 255.0f, 0x18 / 255.0f, 0.5f}, {0.03f, 0.035f, 0.045f, 0.5f}},
        {3, {0x07 / 255.0f, 0xA0 / 255.0f, 0xF8 / 255.0f, 0.5f}, {1, 1, 1, 0.5f}},
        {9, {0x91 / 255.0f, 0x46 / 255.0f, 1, 0.5f}, {1, 1, 1, 0.5f}},
    };
    for (const auto& c : cases) {
        Fake canvas;
        draw_platform_icon(canvas, fonts, c.platform, 10, 10, 14, 0.5f);
        const auto rects = canvas.calls_of<Fake::FillRect>();
        ASSERT_FALSE(rects.empty());
        // The cast makes a failure print the number, as a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(rects.front().color, c.box) << int(c.platform);
        const auto glyphs = canvas.calls_of<Fake::TexturedQuad>();
        ASSERT_EQ(glyphs.size(), 1u) << "one letter";
        EXPECT_EQ(glyphs.front().color, c.letter);
        // Centred: the letter's quad lies inside the box.
        EXPECT_GE(glyphs.front().x, 10);
        // The box runs from 10 to 10 + 14.
        EXPECT_LE(glyphs.front().x + glyphs.front().w, 24);
    }
}

}  // namespace
}  // namespace vc::render
