/*
 * Checks that the logo texture is chosen by the physical edge, which is the logical edge times the
 * scale, and that LogoCache spares the second draw a new texture. A fake canvas records the calls
 * that the assertions read.
 */
#include "support/fake_canvas.h"
#include "ui/logo.h"

#include <gtest/gtest.h>

namespace vc::ui {
namespace {

using Fake = test::FakeCanvas;

TEST(Logo, BucketIsTheSmallestIconEdgeAtLeastAsLarge) {
    struct Case {
        float edge, scale;
        std::uint32_t bucket;
    };
    // The edge is rounded before the choice: 24.4 still takes 24, while 24.6 becomes 25 and needs
    // 32. An edge of 5 gets 16, and 300 gets only 256.
    const Case cases[] = {{16, 1, 16}, {20, 1.25f, 32}, {24, 1, 24}, {24.4f, 1, 24}, {24.6f, 1, 32},
                          {48, 1, 48}, {32, 2, 64}, {100, 1, 128}, {200, 1.5f, 256}, {10, 0.5f, 16}};
    for (const Case& c : cases) EXPECT_EQ(logo_bucket(c.edge * c.scale), c.bucket) << c.edge << " x " << c.scale;
}

TEST(Logo, TexturesAreMadeOncePerBucketAndDrawnAtTheLogicalEdge) {
    Fake canvas;
    LogoCache cache;
    draw_logo(canvas, cache, 4, 5, 20, 1.25f);
    draw_logo(canvas, cache, 4, 5, 20, 1.25f);
    const auto made = canvas.calls_of<Fake::CreateTexture>();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].width, 32u);
    EXPECT_EQ(made[0].filter, platform::TextureFilter::Linear);
    const auto quads = canvas.calls_of<Fake::TexturedQuad>();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1], (Fake::TexturedQuad{quads[0].texture, 4, 5, 20, 20, {}, {1, 1, 1, 1}}));
}

}  // namespace
}  // namespace vc::ui
