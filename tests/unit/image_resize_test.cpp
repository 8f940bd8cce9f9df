/*
 * Checks resize_rgba with the triangle and lanczos3 filters, and the in-place conversions between
 * straight and premultiplied alpha. Pictures come from make_image, which takes a function of x and
 * y, and results are compared with values worked out by hand, or with bounds where the exact
 * number depends on the filter. resize_rgba filters the four channels as they stand and returns an
 * optional. A caller that wants colour weighted by alpha therefore calls premultiply_alpha before
 * the resize and unpremultiply_alpha after it.
 */
#include "platform/image_resize.h"

#include "support/image_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vc::platform {
namespace {

using test::make_image;
using test::Pixel;

// One channel of a one-row picture.
std::vector<int> channel(const RgbaImage& image, int c) {
    std::vector<int> out;
    // The four channels are interleaved, so starting at byte c and stepping by four stays in one
    // channel; c must be 0 to 3.
    for (std::size_t i = static_cast<std::size_t>(c); i < image.rgba.size(); i += 4) out.push_back(image.rgba[i]);
    return out;
}

// Any value other than triangle is reported as lanczos3, so a further filter needs a branch here
// as well as an entry in kFilters.
const char* name_of(ResizeFilter filter) { return filter == ResizeFilter::triangle ? "triangle" : "lanczos3"; }

constexpr std::array<ResizeFilter, 2> kFilters{ResizeFilter::triangle, ResizeFilter::lanczos3};

// Holds only if the weights of every target pixel add up to one, also at the borders where part of
// the filter falls outside the picture. Alpha 77 lies below the red value 200, so any mixing of
// colour with alpha would show too.
TEST(Resize, ASolidColourStaysSolidAtEverySize) {
    const Pixel colour{10, 200, 30, 77};
    // Source width and height, then target width and height. The sizes enlarge, shrink, halve
    // exactly, stretch one axis while squeezing the other (5x40 to 64x1), and leave the height
    // alone (2000x50 to 512x50).
    const std::vector<std::array<std::uint32_t, 4>> sizes{
        {1, 1, 9, 4}, {7, 5, 3, 2}, {300, 100, 168, 56}, {112, 112, 56, 56}, {5, 40, 64, 1}, {2000, 50, 512, 50},
    };
    for (const ResizeFilter filter : kFilters) {
        for (const auto& [w, h, to_w, to_h] : sizes) {
            SCOPED_TRACE(std::string(name_of(filter)) + " " + std::to_string(w) + "x" + std::to_string(h) + " to " +
                         std::to_string(to_w) + "x" + std::to_string(to_h));
            const auto resized = resize_rgba(make_image(w, h, [&](auto, auto) { return colour; }), to_w, to_h, filter);
            ASSERT_TRUE(resized.has_value());
            EXPECT_EQ(resized->width, to_w);
            EXPECT_EQ(resized->height, to_h);
            EXPECT_EQ(resized->rgba, make_image(to_w, to_h, [&](auto, auto) { return colour; }).rgba);
        }
    }
}

// The centre of the single target pixel is equally far from all four source pixels, so either
// filter must weigh them alike and give the plain mean.
TEST(Resize, ShrinkingAveragesEverySourcePixel) {
    const std::array<Pixel, 4> quad{Pixel{0, 0, 0, 0}, Pixel{200, 100, 50, 255}, Pixel{100, 20, 40, 60},
                                    Pixel{40, 80, 120, 160}};
    const RgbaImage image = make_image(2, 2, [&](std::uint32_t x, std::uint32_t y) { return quad[2 * y + x]; });
    for (const ResizeFilter filter : kFilters) {
        SCOPED_TRACE(name_of(filter));
        const auto resized = resize_rgba(image, 1, 1, filter);
        ASSERT_TRUE(resized.has_value());
        // 340 / 4, 200 / 4, 210 / 4 = 52.5 and 475 / 4 = 118.75, rounded.
        EXPECT_THAT(resized->rgba, testing::ElementsAre(85, 50, 53, 119));
    }
    // One light pixel in three: sampling only the pixels next to each target centre would give 0, 127 or 255
    // instead of about a third.
    const RgbaImage stripes = make_image(48, 1, [](std::uint32_t x, auto) {
        // Going from 48 to 4 pixels, each target pixel spans 12 source pixels, 4 of them light: 4
        // * 255 / 12 = 85. The bounds 70 and 100 below leave room for the uneven weights of the
        // filters.
        const auto v = static_cast<std::uint8_t>(x % 3 == 0 ? 255 : 0);
        return Pixel{v, v, v, 255};
    });
    for (const ResizeFilter filter : kFilters) {
        SCOPED_TRACE(name_of(filter));
        const auto resized = resize_rgba(stripes, 4, 1, filter);
        ASSERT_TRUE(resized.has_value());
        for (const int v : channel(*resized, 0)) {
            EXPECT_GE(v, 70);
            EXPECT_LE(v, 100);
        }
    }
}

TEST(Resize, TriangleIsBilinearBetweenPixelCentres) {
    const RgbaImage ramp = make_image(2, 1, [](std::uint32_t x, auto) {
        const auto v = static_cast<std::uint8_t>(x * 255);
        return Pixel{v, v, v, 255};
    });
    // The source centres lie at 0.5 and 1.5. The target centre 0.75 is a quarter of the way, 255 /
    // 4 = 63.75, rounded to 64; 1.25 is three quarters, 191.25, rounded to 191. The outer two
    // reach a single source pixel and take its value unchanged.
    const auto wide = resize_rgba(ramp, 4, 1, ResizeFilter::triangle);
    ASSERT_TRUE(wide.has_value());
    // Target centres at 0.25, 0.75, 1.25 and 1.75 source pixels: the outer two lie beyond the outer centres.
    EXPECT_THAT(channel(*wide, 0), testing::ElementsAre(0, 64, 191, 255));
}

TEST(Resize, LanczosRingsAtAStepWithinTheChannelRange) {
    struct Case {
        int dark, light;
        std::uint32_t from, to;
    };
    // Each contrast is both enlarged and shrunk. The pair 64 and 192 leaves room for ringing on
    // either side, while 0 and 255 sit at the ends of the channel, where any overshoot has to be
    // clamped.
    const std::vector<Case> cases{{64, 192, 16, 40}, {64, 192, 48, 20}, {0, 255, 16, 40}, {0, 255, 48, 20}};
    for (const Case& c : cases) {
        const RgbaImage step = make_image(c.from, 1, [&](std::uint32_t x, auto) {
            const auto v = static_cast<std::uint8_t>(x < c.from / 2 ? c.dark : c.light);
            return Pixel{v, v, v, 255};
        });
        for (const ResizeFilter filter : kFilters) {
            SCOPED_TRACE(std::string(name_of(filter)) + " " + std::to_string(c.dark) + ".." + std::to_string(c.light) +
                         " from " + std::to_string(c.from) + " to " + std::to_string(c.to));
            const auto resized = resize_rgba(step, c.to, 1, filter);
            ASSERT_TRUE(resized.has_value());
            const std::vector<int> values = channel(*resized, 0);
            // For 64 and 192 the span is 128, so ringing may reach 128 / 8 = 16 beyond either
            // level, 48 to 208. For 0 and 255 the bounds fall back to the channel range.
            const int span = c.light - c.dark;
            const int middle = (c.dark + c.light) / 2;
            // Each side keeps to its own half (an undershoot below 0 wrapping round would show as a light pixel).
            for (std::uint32_t x = 0; x < c.to; ++x) {
                SCOPED_TRACE("x = " + std::to_string(x));
                EXPECT_EQ(values[x] < middle, x < c.to / 2);
                EXPECT_GE(values[x], std::max(0, c.dark - span / 8));
                EXPECT_LE(values[x], std::min(255, c.light + span / 8));
            }
            // The end pixels are far enough from the step that the filter sees one level only, so
            // ringing must have died out there.
            EXPECT_EQ(values.front(), c.dark);
            EXPECT_EQ(values.back(), c.light);
            // With dark at 0 the clamping hides the ringing, so only the softer step can tell the
            // filters apart. Triangle weights are never negative and cannot leave the range of the
            // source; the negative lobes of Lanczos must do so on both sides.
            if (c.dark > 0) {
                const auto [low, high] = std::ranges::minmax(values);
                const bool rings = low < c.dark && high > c.light;
                EXPECT_EQ(rings, filter == ResizeFilter::lanczos3);
            }
        }
    }
}

TEST(Resize, PremultipliedLanczosKeepsHiddenColourOutOfTheEdge) {
    // Opaque red next to fully transparent green: only premultiplied filtering keeps the green out of the edge.
    const RgbaImage edge = make_image(8, 8, [](std::uint32_t x, auto) {
        return x < 4 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 0};
    });
    for (const auto& [to_w, to_h] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 5}, {13, 3}, {3, 8}}) {
        SCOPED_TRACE(std::to_string(to_w) + "x" + std::to_string(to_h));
        // The conversions work in place, so a copy is changed here; edge itself is needed
        // untouched for the straight resize below.
        RgbaImage premultiplied = edge;
        // Transparent green becomes four zeros, and in every pixel red now equals alpha. Filtering
        // keeps the two equal, so dividing by alpha afterwards gives back exactly 255.
        premultiply_alpha(premultiplied);
        auto resized = resize_rgba(premultiplied, to_w, to_h, ResizeFilter::lanczos3);
        ASSERT_TRUE(resized.has_value());
        unpremultiply_alpha(*resized);
        // Counts the partly transparent pixels. Without at least one of them no edge was blended
        // and the colour check would prove nothing.
        int partial = 0;
        for (std::size_t i = 0; i < resized->rgba.size(); i += 4) {
            const std::uint8_t alpha = resized->rgba[i + 3];
            // A fully transparent pixel has no colour to recover.
            if (alpha == 0) continue;
            partial += alpha < 255 ? 1 : 0;
            EXPECT_THAT((std::vector<int>{resized->rgba[i], resized->rgba[i + 1], resized->rgba[i + 2]}),
                        testing::ElementsAre(255, 0, 0));
        }
        EXPECT_GT(partial, 0);

        // Straight filtering, as resize_rgba does on its own, lets it in.
        const auto straight = resize_rgba(edge, to_w, to_h, ResizeFilter::lanczos3);
        ASSERT_TRUE(straight.has_value());
        bool green = false;
        for (std::size_t i = 0; i < straight->rgba.size(); i += 4)
            green |= straight->rgba[i + 1] > 0 && straight->rgba[i + 3] > 0;
        // Green counts only where alpha is above zero, that is, where it could be seen.
        EXPECT_TRUE(green);
    }
}

TEST(Resize, AlphaConversionsFollowTheirRounding) {
    struct Case {
        Pixel in, premultiplied, unpremultiplied;  // the last from `premultiplied` read as premultiplied
    };
    // In the first case 1 * 128 / 255 = 0.502 rounds up to 1, and back again 1 * 255 / 128 = 1.99
    // gives 2. The round trip is thus not exact: 200 returns as 199. Alpha 255 changes nothing,
    // and alpha 0 wipes the colour for good.
    const std::vector<Case> cases{
        {{200, 100, 1, 128}, {100, 50, 1, 128}, {199, 100, 2, 128}},
        {{255, 0, 77, 255}, {255, 0, 77, 255}, {255, 0, 77, 255}},
        {{90, 180, 255, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 1}, {1, 1, 1, 1}, {255, 255, 255, 1}},
    };
    for (const Case& c : cases) {
        RgbaImage image{1, 1, {c.in.begin(), c.in.end()}};
        premultiply_alpha(image);
        EXPECT_THAT(image.rgba, testing::ElementsAreArray(c.premultiplied));
        unpremultiply_alpha(image);
        EXPECT_THAT(image.rgba, testing::ElementsAreArray(c.unpremultiplied));
    }
    // A Lanczos overshoot can leave colour above alpha; it is held at 255, and transparent pixels keep their bytes.
    RgbaImage over{2, 1, {200, 10, 0, 100, 7, 8, 9, 0}};
    // 200 * 255 / 100 = 510 is cut to 255, and 10 * 255 / 100 = 25.5 rounds up to 26.
    unpremultiply_alpha(over);
    EXPECT_THAT(over.rgba, testing::ElementsAre(255, 26, 0, 100, 7, 8, 9, 0));
}

TEST(Resize, RefusesEmptyOrMalformedPicturesAndEmptyTargets) {
    // 2 x 2 pixels of four bytes need exactly 16 bytes. This picture must resize, so the refusals
    // after it come down to the zero side or to the buffer that is one byte short.
    const RgbaImage good{2, 2, std::vector<std::uint8_t>(16, 9)};
    EXPECT_TRUE(resize_rgba(good, 3, 3, ResizeFilter::triangle).has_value());
    EXPECT_FALSE(resize_rgba(good, 0, 3, ResizeFilter::triangle).has_value());
    EXPECT_FALSE(resize_rgba(good, 3, 0, ResizeFilter::lanczos3).has_value());
    EXPECT_FALSE(resize_rgba(RgbaImage{2, 2, std::vector<std::uint8_t>(15)}, 1, 1, ResizeFilter::triangle).has_value());
    EXPECT_FALSE(resize_rgba(RgbaImage{}, 1, 1, ResizeFilter::lanczos3).has_value());
}

}  // namespace
}  // namespace vc::platform
