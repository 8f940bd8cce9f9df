/*
 * Checks how the bytes of an emote image become an EmoteStrip, one RGBA picture with its animation
 * frames side by side. Some tests send encoded images built in memory through
 * emote_strip_from_bytes; others call one stage directly (decode_emote_frames, normalise_frames or
 * build_emote_strip), so that odd frames can be fed in without a file that holds them. Flat
 * colours make results easy to predict, since a pixel's colour tells which frame it came from. A
 * strip without delays is a failed one, so tests assert a usable strip before they read its
 * pixels.
 */
#include "net/emotes/image_worker.h"

#include "support/image_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vc::net::emotes {
namespace {

using platform::RgbaImage;
using test::Bytes;
using test::GifColour;
using test::GifFrame;
using test::make_gif;
using test::Pixel;

// Frame indices point into this table, so 0 gives red, 1 green, 2 blue and 3 white; the animated
// GIF test relies on that order. Four entries also fit the power-of-two size a GIF colour table
// must have.
const std::vector<GifColour> kPalette{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

RgbaImage solid(std::uint32_t width, std::uint32_t height, Pixel colour) {
    return test::make_image(width, height, [&](std::uint32_t, std::uint32_t) { return colour; });
}

// An encoder failure is reported with EXPECT, because ASSERT returns without a value and compiles
// only in void functions. The caller then works on empty bytes.
Bytes png(const RgbaImage& image) {
    auto bytes = platform::encode_png(image);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : Bytes{};
}

// Each frame's number has to fit a byte, so frames can be told apart up to index 255; the longest
// list used here has 200.
std::vector<EmoteFrame> frames_with_delays(const std::vector<std::uint32_t>& delays) {
    std::vector<EmoteFrame> frames;
    for (std::uint32_t i = 0; i < delays.size(); ++i) {
        // The red channel numbers the frames so that merged runs show which image they kept.
        frames.push_back({solid(1, 1, {static_cast<std::uint8_t>(i), 0, 0, 255}), delays[i]});
    }
    return frames;
}

// Rows run through all frames, so a row is frames * cell_w pixels and x counts across the whole
// strip. With 4 frames of 2 pixels, pixel (2, 1) starts at byte (1 * 8 + 2) * 4 = 40, in the
// second frame. The position is not bounds-checked.
Pixel pixel_at(const EmoteStrip& strip, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * strip.frames * strip.cell_w + x) * 4;
    return {strip.rgba[at], strip.rgba[at + 1], strip.rgba[at + 2], strip.rgba[at + 3]};
}

TEST(EmoteImageStrip, StillImagesGetOneCellSizedFromTheirAspect) {
    struct Case {
        std::uint32_t width, height, cell_w, cell_h;
    };
    // Height is capped at 56 and width follows the aspect: 300 x 100 shrinks by 0.56 to 168 x 56,
    // while 28 x 28 is not enlarged. The last two cases meet the width limits: 2000 x 50 is
    // squeezed to 512 and keeps its height, and 1 x 300 would come out 0.19 wide but keeps one
    // pixel.
    for (const Case& c : {Case{28, 28, 28, 28}, Case{112, 112, 56, 56}, Case{300, 100, 168, 56},
                          Case{2000, 50, 512, 50}, Case{1, 300, 1, 56}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const EmoteStrip strip =
            emote_strip_from_bytes("u", png(solid(c.width, c.height, {0, 0, 255, 255})), kMaxEmoteCellHeight);
        ASSERT_TRUE(strip_is_usable(strip));
        EXPECT_EQ(strip.url, "u");
        EXPECT_EQ(strip.cell_w, c.cell_w);
        EXPECT_EQ(strip.cell_h, c.cell_h);
        EXPECT_EQ(strip.frames, 1u);
        EXPECT_EQ(strip.delays, std::vector<std::uint32_t>{kDefaultDelayMs});
        // Scaling keeps a flat colour flat, edges included.
        EXPECT_EQ(pixel_at(strip, 0, 0), (Pixel{0, 0, 255, 255}));
        EXPECT_EQ(pixel_at(strip, c.cell_w - 1, c.cell_h - 1), (Pixel{0, 0, 255, 255}));
    }
}

TEST(EmoteImageStrip, AnimatedGifFramesLandInTheirOwnColumnBands) {
    auto frame = [](std::uint8_t index, std::uint16_t delay_cs) {
        return GifFrame{.width = 2, .height = 2, .indices = std::vector<std::uint8_t>(4, index), .delay_cs = delay_cs};
    };
    // GIF delays count hundredths of a second, so 0, 5, 2 and 1 mean 0, 50, 20 and 10 ms.
    const Bytes gif = make_gif(2, 2, kPalette, {frame(0, 0), frame(1, 5), frame(2, 2), frame(3, 1)});
    const EmoteStrip strip = emote_strip_from_bytes("g", gif, kMaxEmoteCellHeight);
    ASSERT_TRUE(strip_is_usable(strip));
    EXPECT_EQ(strip.frames, 4u);
    EXPECT_EQ(strip.cell_w, 2u);
    EXPECT_EQ(strip.cell_h, 2u);
    // 0 and 10 ms are too short to show as given; 20 ms is not.
    EXPECT_EQ(strip.delays, (std::vector<std::uint32_t>{100, 50, 20, 100}));
    const std::vector<Pixel> colours{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // Frame i fills columns 2i and 2i + 1 on both rows, so blue frame 2 sits at x = 4 and 5.
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (std::uint32_t y = 0; y < 2; ++y) {
            EXPECT_EQ(pixel_at(strip, i * 2, y), colours[i]) << "frame " << i;
            EXPECT_EQ(pixel_at(strip, i * 2 + 1, y), colours[i]) << "frame " << i;
        }
    }
}

TEST(EmoteImageStrip, LaterFramesOfAnotherSizeAreScaledIntoTheCell) {
    std::vector<EmoteFrame> frames;
    frames.push_back({solid(4, 2, {255, 0, 0, 255}), 100});
    // The first frame sets the cell, 4 x 2, so this square one is squashed into columns 4 to 7.
    // Columns 3 and 4 are neighbours from different frames; checking both would show one bleeding
    // into the other.
    frames.push_back({solid(8, 8, {0, 255, 0, 255}), 100});
    const EmoteStrip strip = build_emote_strip("m", frames, kMaxEmoteCellHeight);
    ASSERT_TRUE(strip_is_usable(strip));
    EXPECT_EQ(strip.cell_w, 4u);
    EXPECT_EQ(strip.cell_h, 2u);
    EXPECT_EQ(pixel_at(strip, 3, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel_at(strip, 4, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel_at(strip, 7, 1), (Pixel{0, 255, 0, 255}));
}

TEST(EmoteImageStrip, FramesPastTheStripWidthAreDroppedFromTheEnd) {
    std::vector<EmoteFrame> frames;
    // Cells 512 pixels wide fit 8192 / 512 = 16 times. Delays run from 200 to 249, so a last delay
    // of 215 shows that frames 0 to 15 stayed and that the dropped ones added no time to it.
    for (std::uint32_t i = 0; i < 50; ++i) frames.push_back({solid(512, 2, {0, 0, 0, 255}), 200 + i});
    const EmoteStrip strip = build_emote_strip("w", frames, kMaxEmoteCellHeight);
    ASSERT_TRUE(strip_is_usable(strip));
    EXPECT_EQ(strip.frames, 16u);
    EXPECT_EQ(std::uint64_t{strip.frames} * strip.cell_w, kMaxStripWidth);
    ASSERT_TRUE(strip.delays);
    EXPECT_EQ(strip.delays->back(), 215u);
}

TEST(EmoteImageStrip, BadInputGivesTheFailureStrip) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // WAVE files share the RIFF container with WebP, so the first four bytes cannot settle the
    // format; the tag at byte 8 has to be read too.
    const Bytes wave{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0};
    const std::vector<Case> cases{
        {"empty body", {}},
        {"not an image", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"RIFF that is not WebP", wave},
        {"GIF canvas too wide", make_gif(4000, 10, kPalette, {GifFrame{.width = 1, .height = 1, .indices = {0}}})},
        {"PNG too large", test::png_claiming(4096, 16)},
        {"damaged GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EmoteStrip strip = emote_strip_from_bytes("bad", c.bytes, kMaxEmoteCellHeight);
        EXPECT_EQ(strip.url, "bad");
        EXPECT_FALSE(strip.delays);
        EXPECT_FALSE(strip_is_usable(strip));
    }
}

TEST(EmoteImageStrip, NoFrameOrAnEmptyFirstFrameFails) {
    EXPECT_FALSE(build_emote_strip("a", {}, kMaxEmoteCellHeight).delays);
    std::vector<EmoteFrame> empty_first;
    // A good second frame does not rescue the strip, because the cell size comes from the first.
    empty_first.push_back({RgbaImage{}, 100});
    empty_first.push_back({solid(2, 2, {1, 2, 3, 255}), 100});
    EXPECT_FALSE(build_emote_strip("b", empty_first, kMaxEmoteCellHeight).delays);
    // A buffer that does not match its stated size is never copied from.
    std::vector<EmoteFrame> short_buffer;
    // A 4 x 4 RGBA image needs 64 bytes; this one holds 8.
    short_buffer.push_back({RgbaImage{4, 4, std::vector<std::uint8_t>(8, 0)}, 100});
    EXPECT_FALSE(build_emote_strip("c", short_buffer, kMaxEmoteCellHeight).delays);
}

TEST(EmoteImageFrames, ShortDelaysAndLongAnimationsAreNormalised) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> delays;
        std::vector<std::uint32_t> expected_delays;
        std::vector<std::uint8_t> kept;  // which input frame each output frame shows
    };
    auto repeat = [](std::size_t n, std::uint32_t v) { return std::vector<std::uint32_t>(n, v); };
    auto every = [](std::size_t n, std::size_t step) {
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < n; i += step) out.push_back(static_cast<std::uint8_t>(i));
        return out;
    };
    // Above 60 frames, runs of ceil(n / 60) frames collapse into one that keeps the run's first
    // image and the sum of its delays. 61 frames give 30 pairs and a lone last frame; 200 give 50
    // runs of 4, each 4 * 30 = 120 ms. Short delays are raised before the sum: two zeros make 100
    // + 100 = 200 ms, where summing first would end at 100.
    std::vector<std::uint32_t> sixty_one_expected = repeat(30, 200);
    sixty_one_expected.push_back(100);
    const std::vector<Case> cases{
        {"still", {0}, {100}, {0}},
        {"threshold", {19, 20, 1}, {100, 20, 100}, {0, 1, 2}},
        {"sixty kept", repeat(60, 40), repeat(60, 40), every(60, 1)},
        {"61 gives pairs and a single", repeat(61, 0), sixty_one_expected, every(61, 2)},
        {"120 zero delays", repeat(120, 0), repeat(60, 200), every(120, 2)},
        {"200 in fours", repeat(200, 30), repeat(50, 120), every(200, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EmoteFrame> out = normalise_frames(frames_with_delays(c.delays));
        std::vector<std::uint32_t> delays;
        std::vector<std::uint8_t> kept;
        for (const auto& f : out) {
            delays.push_back(f.delay_ms);
            kept.push_back(f.image.rgba[0]);
        }
        EXPECT_EQ(delays, c.expected_delays);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(EmoteImageFrames, TallAnimationFramesArePrescaledToTwiceTheCellHeight) {
    const Bytes gif = make_gif(10, 300, kPalette,
                               {GifFrame{.width = 10, .height = 300, .indices = std::vector<std::uint8_t>(3000, 1)}});
    // The height stops at 2 * 56 = 112, and the width follows: 10 * 112 / 300 = 3.73, rounded to
    // 4.
    const auto frames = decode_emote_frames(gif, kMaxEmoteCellHeight);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 1u);
    EXPECT_EQ(frames->front().image.height, 112u);
    EXPECT_EQ(frames->front().image.width, 4u);
}

TEST(EmoteImageFrames, WideAnimationsDecodeFewerFramesToBoundMemory) {
    // The capped counts match 64 MiB of RGBA pixels: a 2048 x 112 frame takes 917504 bytes, and
    // 67108864 / 917504 is 73.1. Half the height leaves room for 146. A 2048 x 2048 canvas counts
    // at its pre-scaled 112 x 112, which is small enough for the plain limit of 200. An empty
    // canvas also has to give 200, not a division by zero.
    struct Case {
        std::uint32_t width, height, frames;
    };
    // Emote-sized and tall canvases keep all 200; only frames that stay wide after pre-scaling are capped.
    for (const Case& c : {Case{112, 112, 200}, Case{2048, 2048, 200}, Case{300, 100, 200}, Case{2048, 112, 73},
                          Case{2048, 56, 146}, Case{0, 0, 200}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(max_animation_frames(c.width, c.height, kMaxEmoteCellHeight), c.frames);
    }
    // The decoder is held to it by the canvas the GIF header states.
    const std::vector<GifFrame> frames(80, GifFrame{.width = 1, .height = 1, .indices = {0}, .delay_cs = 5});
    // Each frame covers one pixel, yet only 73 of the 80 are decoded; measured by their own size,
    // all 80 would pass.
    const auto decoded = decode_emote_frames(make_gif(2048, 112, kPalette, frames), kMaxEmoteCellHeight);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), 73u);
}

}  // namespace
}  // namespace vc::net::emotes
