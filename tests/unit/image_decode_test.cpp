/*
 * Decodes small GIF, PNG and JPEG files and checks the pixels, delays, sizes or errors that come
 * out. Files are mostly built in memory, with a few JPEGs read from stored fixtures.
 * decode_animation yields a list of composited frames and decode_still a single picture; both take
 * limits, and the tests start from the shared kAnimation and kStill and alter a copy or pass their
 * own where a limit is the subject. Frames are compared as rows of letters, one per palette colour
 * and a dot for clear, and errors by their names from describe.
 */
#include "platform/image_decode.h"

#include "platform/animation_frames.h"
#include "support/fixtures.h"
#include "support/image_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace vc::platform {
namespace {

using test::Bytes;
using test::frame_delays;
using test::frame_letters;
using test::GifColour;
using test::GifFrame;
using test::letters;
using test::make_gif;
using Rows = std::vector<std::string>;

// Indices 0 to 3 draw the letters R, G, B and W.
const std::vector<GifColour> kPalette{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// max_frame_height and max_scaled_width keep their defaults here, with which frames come back at
// full size; the scaling test below sets both on a copy.
const AnimationLimits kAnimation{.max_canvas_edge = 2048, .max_frames = 200};
const StillLimits kStill{.max_edge = 2048, .max_memory = 64 << 20};

GifFrame solid(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height, std::uint8_t index) {
    return GifFrame{.x = x,
                    .y = y,
                    .width = width,
                    .height = height,
                    .indices = std::vector<std::uint8_t>(std::size_t{width} * height, index)};
}

std::string describe(ImageError error) {
    switch (error) {
        case ImageError::unknown_format:
            return "unknown_format";
        case ImageError::damaged:
            return "damaged";
        case ImageError::too_large:
            return "too_large";
        case ImageError::memory_limit:
            return "memory_limit";
    }
    return "?";
}

Bytes jpeg_of(const RgbaImage& image) {
    Bytes out;
    // stb hands the file over in pieces, in order, so each call appends to the vector that context
    // points to. Alpha is dropped, since JPEG has none, and quality 95 keeps the loss small enough
    // for the narrow tolerance used on JPEG pixels.
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<const std::uint8_t*>(data);
        static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
    };
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in
    // functions returning void.
    EXPECT_NE(stbi_write_jpg_to_func(append, &out, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                                     image.rgba.data(), 95),
              0);
    return out;
}

// The JPEG with its frame header changed to claim width x height.
Bytes jpeg_claiming(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = jpeg_of(test::picture({"R"}));
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        // FF C0 marks a baseline frame header. After it come two bytes of length and one of
        // precision, so height starts 5 bytes from the marker and width 7, each high byte first:
        // 60000 is EA 60 in hex. The loop starts past the two-byte start marker and stops early
        // enough for the last write, at i + 8, to stay inside.
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

RgbaImage filled(std::uint32_t width, std::uint32_t height, test::Pixel colour) {
    return test::make_image(width, height, [&](auto, auto) { return colour; });
}

Bytes fixture(std::string_view name) {
    const auto bytes = test::fixture_bytes(name);
    EXPECT_FALSE(bytes.empty()) << "no fixture " << name;
    return Bytes(bytes.begin(), bytes.end());
}

// A GIF of `count` one-pixel frames on a width x height canvas: tiny, and a full canvas of work per frame.
Bytes one_pixel_frames(std::uint16_t width, std::uint16_t height, std::size_t count) {
    return make_gif(width, height, kPalette, std::vector<GifFrame>(count, solid(0, 0, 1, 1, 0)));
}

TEST(GifFrames, EachFrameIsCompositedAfterThePreviousOnesDisposal) {
    GifFrame inset = solid(1, 1, 2, 2, 1);
    // Index 3 is the bottom right of the 2 x 2 inset, canvas pixel (2, 2). Marked transparent, it
    // leaves the first frame's red showing there, hence RGRR in the expected third row.
    inset.indices[3] = 3;
    inset.transparent = 3;
    inset.delay_cs = 20;
    inset.disposal = 2;  // cleared to transparent afterwards, the transparent pixel's place too
    GifFrame corner = solid(0, 0, 1, 1, 2);
    corner.disposal = 3;  // put back to what it covered
    corner.delay_cs = 5;
    GifFrame last = solid(3, 3, 1, 1, 1);
    last.control_block = false;  // nothing of the control block before carries over
    GifFrame first = solid(0, 0, 4, 4, 0);
    first.delay_cs = 10;
    first.disposal = 1;

    // Each frame's disposal shows in the next one: after the inset its whole 2 x 2 area is clear,
    // after the corner the top left is red again. Delays are given in hundredths of a second and
    // come back in milliseconds, 20 as 200; the last frame, lacking a control block, gets 0.
    const auto frames = decode_animation(make_gif(4, 4, kPalette, {first, inset, corner, last}), kAnimation);
    // The streamed message is evaluated only on failure, so error() is not called on a result that
    // holds frames.
    ASSERT_TRUE(frames.has_value()) << describe(frames.error());
    EXPECT_THAT(frame_letters(*frames),
                testing::ElementsAre(Rows{"RRRR", "RRRR", "RRRR", "RRRR"}, Rows{"RRRR", "RGGR", "RGRR", "RRRR"},
                                     Rows{"BRRR", "R..R", "R..R", "RRRR"}, Rows{"RRRR", "R..R", "R..R", "RRRG"}));
    EXPECT_THAT(frame_delays(*frames), testing::ElementsAre(100, 200, 50, 0));
    EXPECT_EQ((*frames)[1].delay.numerator, 200u);
    EXPECT_EQ((*frames)[1].delay.denominator, 1u);
}

TEST(GifFrames, ReadTheWaysAFrameCanBeStored) {
    struct Case {
        std::string name;
        std::uint16_t width, height;
        std::vector<GifColour> palette;
        std::vector<GifFrame> frames;
        Rows want;  // the last frame
    };
    GifFrame interlaced = solid(0, 0, 1, 10, 0);
    // Ten rows reach all four interlacing passes: rows 0 and 8, then 4, then 2 and 6, then the odd
    // ones. Row y is palette entry y % 4, so the expected letters simply cycle, which rows left in
    // pass order would not do.
    for (std::uint8_t y = 0; y < 10; ++y) interlaced.indices[y] = y % 4;
    interlaced.interlaced = true;
    GifFrame local = solid(0, 0, 2, 1, 0);
    local.indices = {0, 1};
    local.local_palette = {{0, 0, 255}, {255, 255, 255}};
    GifFrame every_index = solid(0, 0, 4, 1, 0);
    every_index.indices = {0, 1, 2, 3};
    GifFrame four_local = every_index;
    four_local.local_palette = kPalette;
    // The clearing matters: the first frame draws RGBW, and if it stayed, its B and W would still
    // show where the second frame's indices 2 and 3 draw nothing. The result would be BWBW, the
    // same as from palette entries left over from the first frame, instead of BW and two clear
    // pixels.
    four_local.disposal = 2;
    GifFrame two_local = every_index;
    two_local.local_palette = local.local_palette;
    GifFrame holes = solid(0, 0, 2, 1, 0);
    holes.indices = {0, 3};
    holes.transparent = 3;
    const std::vector<Case> cases{
        {"interlaced rows", 1, 10, kPalette, {interlaced}, {"R", "G", "B", "W", "R", "G", "B", "W", "R", "G"}},
        {"local palette", 2, 1, kPalette, {local}, {"BW"}},
        {"indices past a two-colour palette draw nothing", 4, 1, {{255, 0, 0}, {0, 255, 0}}, {every_index}, {"RG.."}},
        {"a local palette smaller than the frame before's", 4, 1, kPalette, {four_local, two_local}, {"BW.."}},
        {"transparent pixels on the first frame", 2, 1, kPalette, {holes}, {"R."}},
        {"frame smaller than the canvas", 3, 2, kPalette, {solid(1, 1, 1, 1, 0)}, {"...", ".R."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = decode_animation(make_gif(c.width, c.height, c.palette, c.frames), kAnimation);
        ASSERT_TRUE(frames.has_value()) << describe(frames.error());
        ASSERT_EQ(frames->size(), c.frames.size());
        EXPECT_EQ(letters(frames->back().image), c.want);
    }
}

TEST(GifFrames, ReadsTheRepositorysOwnEncoderLikeAStillDecoder) {
    // Real LZW compression with a full code table, rather than the fixture's one code per pixel.
    std::minstd_rand rng(5);
    RgbaImage image{120, 40, {}};
    for (std::size_t i = 0; i < 120 * 40; ++i) {
        const auto k = static_cast<std::uint8_t>(rng() % 6);
        const std::array<std::uint8_t, 4> p =
            k == 5 ? std::array<std::uint8_t, 4>{0, 0, 0, 0} : std::array<std::uint8_t, 4>{k, 40, 200, 255};
        image.rgba.insert(image.rgba.end(), p.begin(), p.end());
    }
    const std::optional<Bytes> gif = encode_gif(image);
    ASSERT_TRUE(gif.has_value());
    const auto frames = decode_animation(*gif, kAnimation);
    ASSERT_TRUE(frames.has_value()) << describe(frames.error());
    ASSERT_EQ(frames->size(), 1u);
    // Decoded clear pixels are expected as four zero bytes, so the comparison can be exact over
    // the whole vector, for the animation and the still alike.
    const std::vector<std::uint8_t> opaque_or_clear = [&] {
        std::vector<std::uint8_t> out = image.rgba;
        for (std::size_t i = 0; i < out.size(); i += 4) {
            if (out[i + 3] == 0) std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i), 4, 0);
        }
        return out;
    }();
    EXPECT_EQ(frames->front().image.rgba, opaque_or_clear);
    const auto still = decode_still(*gif, kStill);
    ASSERT_TRUE(still.has_value()) << describe(still.error());
    EXPECT_EQ(still->rgba, opaque_or_clear);
}

TEST(GifFrames, FailWithoutAFrameWhenTheFileIsRefusedOrBroken) {
    const Bytes good = make_gif(4, 4, kPalette, {solid(0, 0, 4, 4, 0)});
    const Bytes png = test::png_claiming(1, 1);
    GifFrame short_codes = solid(0, 0, 4, 4, 0);
    short_codes.indices.resize(10);
    struct Case {
        std::string name;
        Bytes bytes;
        ImageError want;
    };
    // 2049 is one past the canvas limit of 2048, and the frame at x = 3 with width 2 overhangs a
    // canvas 4 wide. A GIF's header and screen description take 13 bytes, so a cut at 9 falls
    // inside them. A WAVE file shares its RIFF start with WebP and must be told apart by the later
    // bytes.
    const std::vector<Case> cases{
        {"canvas 4000 x 10", make_gif(4000, 10, kPalette, {solid(0, 0, 1, 1, 0)}), ImageError::too_large},
        {"canvas 10 x 2049", make_gif(10, 2049, kPalette, {solid(0, 0, 1, 1, 0)}), ImageError::too_large},
        // Nothing but the header: refused before the 14 GiB canvas is taken.
        {"tiny file claiming 60000 x 60000", make_gif(60000, 60000, kPalette, {}), ImageError::too_large},
        {"empty canvas", make_gif(0, 4, kPalette, {}), ImageError::damaged},
        {"no frame", make_gif(4, 4, kPalette, {}), ImageError::damaged},
        {"first frame outside the canvas", make_gif(4, 4, kPalette, {solid(3, 0, 2, 1, 0)}), ImageError::damaged},
        {"first frame of no pixels", make_gif(4, 4, kPalette, {solid(0, 0, 0, 1, 0)}), ImageError::damaged},
        {"cut in the header", Bytes(good.begin(), good.begin() + 9), ImageError::damaged},
        {"cut in the first frame", Bytes(good.begin(), good.end() - 8), ImageError::damaged},
        {"codes end before the frame is full", make_gif(4, 4, kPalette, {short_codes}), ImageError::damaged},
        {"PNG", png, ImageError::unknown_format},
        {"RIFF but WAVE", Bytes{'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't'},
         ImageError::unknown_format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = decode_animation(c.bytes, kAnimation);
        ASSERT_FALSE(frames.has_value());
        EXPECT_EQ(describe(frames.error()), describe(c.want));
    }
}

TEST(GifFrames, ABrokenLaterFrameEndsTheListWithTheFramesBeforeIt) {
    const std::vector<GifFrame> two{solid(0, 0, 2, 2, 0), solid(1, 1, 1, 1, 1)};
    const Bytes head = [&] {
        Bytes bytes = make_gif(2, 2, kPalette, two);
        bytes.pop_back();  // the trailer
        return bytes;
    }();
    const auto with_third = [&](const GifFrame& third) {
        std::vector<GifFrame> three = two;
        three.push_back(third);
        return make_gif(2, 2, kPalette, three);
    };
    const Bytes whole = with_third(solid(0, 0, 2, 2, 2));
    // Proves that the two-frame bytes open the three-frame file unchanged, so head.size() is where
    // the third frame's data begins and the cut 21 bytes later falls inside it.
    ASSERT_TRUE(std::equal(head.begin(), head.end(), whole.begin()));
    const auto then = [&](Bytes tail) {
        Bytes bytes = head;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    // Once a frame has been read, later trouble is not an error: each case must yield the first
    // two frames. A frame at x = 1 with width 2 overhangs the 2-pixel canvas, and 0x99 is none of
    // the bytes that may open a GIF block (0x21, 0x2C, 0x3B).
    const std::vector<std::pair<std::string, Bytes>> cases{
        {"cut in the third frame's codes", Bytes(whole.begin(), whole.begin() + static_cast<long>(head.size()) + 21)},
        {"third frame outside the canvas", with_third(solid(1, 0, 2, 1, 2))},
        {"unknown record", then({0x99, 0x3B})},
        {"no trailer", head},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto frames = decode_animation(bytes, kAnimation);
        ASSERT_TRUE(frames.has_value()) << describe(frames.error());
        EXPECT_THAT(frame_letters(*frames), testing::ElementsAre(Rows{"RR", "RR"}, Rows{"RR", "RG"}));
    }
}

TEST(GifFrames, DecodingStopsAtTheFrameLimit) {
    std::vector<GifFrame> frames;
    for (std::uint16_t i = 0; i < 5; ++i) {
        frames.push_back(solid(0, 0, 1, 1, static_cast<std::uint8_t>(i % 4)));
        // The delay numbers the frames, so 0, 10 and 20 show that the first three were kept, in
        // order, and that reaching the limit is no error.
        frames.back().delay_cs = i;
    }
    AnimationLimits three = kAnimation;
    three.max_frames = 3;
    const auto decoded = decode_animation(make_gif(1, 1, kPalette, frames), three);
    ASSERT_TRUE(decoded.has_value()) << describe(decoded.error());
    EXPECT_THAT(frame_delays(*decoded), testing::ElementsAre(0, 10, 20));
}

TEST(GifFrames, TheWorkOfAllFramesIsBoundedBeforeTheFirstIsDrawn) {
    struct Case {
        std::string name;
        std::size_t frames_in_file;
        std::uint32_t max_frames;
        std::optional<ImageError> want;  // none: every frame the sink takes is decoded
    };
    // 64 frames of a 2048 x 2048 canvas are exactly kMaxDecodedPixels.
    const std::vector<Case> cases{
        {"64 frames", 64, 200, std::nullopt},
        {"65 frames", 65, 200, ImageError::too_large},
        {"65 frames of which the sink takes 64", 65, 64, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t decoded = 0;
        // The sink returns false on the last frame it wants, which ends decoding: with max_frames
        // 64, the 64th call evaluates 64 < 64.
        const auto result =
            decode_gif_frames(one_pixel_frames(2048, 2048, c.frames_in_file), {2048, UINT64_MAX, c.max_frames},
                              [&](const RgbaImage&, FrameDelay) { return ++decoded < c.max_frames; });
        if (c.want) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(describe(result.error()), describe(*c.want));
            // The refusal comes before the sink is called even once, so a caller never holds part
            // of an animation that is then rejected for its size.
            EXPECT_EQ(decoded, 0u);
        } else {
            EXPECT_TRUE(result.has_value()) << describe(result.error());
            EXPECT_EQ(decoded, std::min<std::size_t>(c.frames_in_file, c.max_frames));
        }
    }
}

TEST(GifFrames, ATinyFileOfManyFramesOnAHugeCanvasFailsAtOnceButGivesItsFirstFrameAsAStill) {
    // 200 frames of 2048 x 2048 come to 838,860,800 pixels, over three times the bound, in a file
    // under 8000 bytes. File size therefore says nothing about the work.
    const Bytes gif = one_pixel_frames(2048, 2048, 200);
    ASSERT_LT(gif.size(), 8000u);
    const auto frames = decode_animation(gif, kAnimation);
    ASSERT_FALSE(frames.has_value());
    EXPECT_EQ(describe(frames.error()), describe(ImageError::too_large));
    // A still image is one frame's work.
    const auto still = decode_still(gif, kStill);
    ASSERT_TRUE(still.has_value()) << describe(still.error());
    EXPECT_EQ(still->width, 2048u);
}

TEST(AnimationFrames, TallFramesAreScaledToTheHeightLimitAsTheyAreDecoded) {
    struct Case {
        std::uint16_t width, height;
        std::uint32_t want_width, want_height;
    };
    // Frames taller than 112 shrink to 112 and their width follows in proportion, rounded and then
    // held between 1 and 1024: 3 x 112 / 113 is 2.97 and gives 3. Where a bound takes effect, the
    // proportions are not kept.
    const std::vector<Case> cases{
        {10, 224, 5, 112},      {30, 112, 30, 112},  // not taller: kept
        {2048, 120, 1024, 112},                      // round(2048 x 112 / 120) = 1911, held at the widest
        {1, 2000, 1, 112},                           // round(0.056) = 0, held at 1
        {3, 113, 3, 112},
    };
    AnimationLimits scaled = kAnimation;
    scaled.max_frame_height = 112;
    scaled.max_scaled_width = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Bytes gif = make_gif(c.width, c.height, kPalette, {solid(0, 0, c.width, c.height, 2)});
        const auto frames = decode_animation(gif, scaled);
        ASSERT_TRUE(frames.has_value()) << describe(frames.error());
        const RgbaImage& image = frames->front().image;
        EXPECT_EQ(image.width, c.want_width);
        EXPECT_EQ(image.height, c.want_height);
        // A picture of one colour has nothing to blend, so scaling must return that colour exactly
        // and the comparison needs no tolerance.
        EXPECT_EQ(image.rgba, filled(c.want_width, c.want_height, {0, 0, 255, 255}).rgba);

        const auto full = decode_animation(gif, kAnimation);
        ASSERT_TRUE(full.has_value());
        EXPECT_EQ(full->front().image.height, c.height);
    }
}

TEST(FrameDelay, MillisecondsAreWholeAndADenominatorOfZeroCountsAsOne) {
    // Without the outer parentheses the preprocessor would split the argument at the comma inside
    // the braces.
    EXPECT_EQ((FrameDelay{100, 0}.milliseconds()), 100u);
    EXPECT_EQ((FrameDelay{1000, 3}.milliseconds()), 333u);
    EXPECT_EQ((FrameDelay{}.milliseconds()), 0u);
}

TEST(StillDecode, ReadsEachFormatByItsFirstBytes) {
    const RgbaImage pattern = test::picture({"RGB.", "W.RG"});
    // JPEG has no alpha and loses detail, so its case uses one opaque colour and a tolerance of 3,
    // while PNG and GIF must return the letters exactly.
    const RgbaImage opaque = filled(16, 8, {30, 140, 220, 255});
    const std::optional<Bytes> png = encode_png(pattern);
    ASSERT_TRUE(png.has_value());
    const Bytes two_frames = make_gif(2, 1, kPalette, {solid(0, 0, 2, 1, 1), solid(0, 0, 2, 1, 2)});
    struct Case {
        std::string name;
        Bytes bytes;
        ImageFormat format;
        RgbaImage want;
        int tolerance;
    };
    const std::vector<Case> cases{
        {"PNG", *png, ImageFormat::png, pattern, 0},
        {"JPEG", jpeg_of(opaque), ImageFormat::jpeg, opaque, 3},
        {"GIF gives its first frame", two_frames, ImageFormat::gif, test::picture({"GG"}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sniff_image_format(c.bytes), c.format);
        const auto image = decode_still(c.bytes, kStill);
        ASSERT_TRUE(image.has_value()) << describe(image.error());
        ASSERT_EQ(image->width, c.want.width);
        ASSERT_EQ(image->height, c.want.height);
        ASSERT_EQ(image->rgba.size(), c.want.rgba.size());
        for (std::size_t i = 0; i < c.want.rgba.size(); ++i) {
            ASSERT_NEAR(image->rgba[i], c.want.rgba[i], c.tolerance) << "byte " << i;
        }
    }
}

TEST(JpegStill, ReadsTheWaysAFileCanBeCoded) {
    struct Case {
        std::string fixture;
        std::uint32_t edge;
        std::array<test::Pixel, 4> quadrants;  // the colour at the middle of each quarter, rows from the top
    };
    const test::Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    const std::vector<Case> cases{
        {"jpeg-progressive.jpg", 256, {red, green, blue, white}},
        {"jpeg-grayscale.jpg", 32, {{{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, white}}},
        // Four components in Adobe's inverted CMYK.
        {"jpeg-cmyk.jpg", 32, {red, green, blue, white}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto image = decode_still(fixture(c.fixture), kStill);
        ASSERT_TRUE(image.has_value()) << describe(image.error());
        ASSERT_EQ(image->width, c.edge);
        ASSERT_EQ(image->height, c.edge);
        ASSERT_EQ(image->rgba.size(), std::size_t{4} * c.edge * c.edge);
        for (std::size_t q = 0; q < 4; ++q) {
            // Picks the middle of a quarter, away from the borders where compression blurs
            // neighbours together: with edge 32, quarter 2 is sampled at (8, 24) and quarter 3 at
            // (24, 24).
            const std::size_t x = c.edge / 4 + (q % 2) * c.edge / 2;
            const std::size_t y = c.edge / 4 + (q / 2) * c.edge / 2;
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(image->rgba[4 * (y * c.edge + x) + i], c.quadrants[q][i], 4) << "quarter " << q;
            }
        }
    }
}

TEST(JpegStill, DamagedFilesFailAsDamaged) {
    const Bytes baseline = jpeg_of(filled(64, 64, {200, 30, 30, 255}));
    const Bytes progressive = fixture("jpeg-progressive.jpg");
    // The last two bytes of a JPEG are its end marker, so the case without them keeps all its
    // pixel data and must still be refused. A cut file gives an error, not the part of the picture
    // read so far.
    const std::vector<std::pair<std::string, Bytes>> cases{
        // Found by fuzzing the previous decoder: a Huffman table definition that overruns its table, and scans
        // that use tables never defined.
        {"Huffman table overflow", fixture("jpeg-dht-overflow.jpg")},
        {"undefined Huffman table", fixture("jpeg-undefined-huffman-table.jpg")},
        {"no more than the start marker", Bytes{0xFF, 0xD8, 0xFF}},
        {"baseline cut in its scan",
         Bytes(baseline.begin(), baseline.begin() + static_cast<long>(baseline.size() / 2))},
        {"baseline without its end marker", Bytes(baseline.begin(), baseline.end() - 2)},
        {"progressive cut in a later scan", Bytes(progressive.begin(), progressive.end() - 100)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The three bytes FF D8 FF are enough to be taken as JPEG, so each case has to fail as a
        // damaged JPEG and not as an unknown format.
        ASSERT_EQ(sniff_image_format(bytes), ImageFormat::jpeg);
        const auto image = decode_still(bytes, kStill);
        ASSERT_FALSE(image.has_value());
        EXPECT_EQ(describe(image.error()), describe(ImageError::damaged));
    }
}

TEST(StillDecode, RefusesSizesAndMemoryBeyondTheLimits) {
    const auto png_of = [](std::uint32_t width, std::uint32_t height) {
        // A failed encoding becomes empty bytes, which decode to unknown_format, an outcome none
        // of the PNG cases wants.
        return encode_png(filled(width, height, {9, 9, 9, 255})).value_or(Bytes{});
    };
    const Bytes png_256 = png_of(256, 256);
    const Bytes progressive_256 = fixture("jpeg-progressive.jpg");
    Bytes bad_crc = png_of(4, 4);
    // Byte 40 follows the 33 bytes of signature and IHDR and the next chunk's 4 length bytes,
    // which puts it in that chunk's type. The chunk's checksum covers the type, so one flipped bit
    // makes the two disagree.
    bad_crc[40] ^= 1;
    struct Case {
        std::string name;
        Bytes bytes;
        StillLimits limits;
        std::optional<ImageError> want;  // none: decodes
    };
    // 256 x 256 pixels take 256 KiB: over a limit of 128 KiB alone, and in 272 KiB they leave only
    // 16 KiB, less than zlib's usual 32 KiB window. The progressive JPEG needs 256 + 384 = 640 KiB
    // against 512. One 512 x 512 GIF canvas is 1 MiB, and decoding is expected to need more than 2
    // MiB in all.
    const std::vector<Case> cases{
        {"PNG at the edge limit", png_of(2048, 1), kStill, std::nullopt},
        {"PNG over the edge limit", png_of(2049, 1), kStill, ImageError::too_large},
        {"tiny PNG claiming 60000 x 60000", test::png_claiming(60000, 60000), kStill, ImageError::too_large},
        {"tiny JPEG claiming 60000 x 60000", jpeg_claiming(60000, 60000), kStill, ImageError::too_large},
        {"tiny GIF claiming 60000 x 60000", make_gif(60000, 60000, kPalette, {}), kStill, ImageError::too_large},
        {"PNG whose pixels alone exceed the memory", png_256, {2048, 128 << 10}, ImageError::memory_limit},
        // The 256 KiB of pixels fit; libpng's working buffers (zlib's window among them) on top of them do not.
        {"PNG whose decoding exceeds the memory", png_256, {2048, (256 + 16) << 10}, ImageError::memory_limit},
        {"PNG within the memory", png_256, {2048, 2 << 20}, std::nullopt},
        // The pixels fit; the 384 KiB of coefficients a progressive file keeps besides them do not.
        {"progressive JPEG whose coefficients exceed the memory",
         progressive_256,
         {2048, 512 << 10},
         ImageError::memory_limit},
        {"progressive JPEG within the memory", progressive_256, kStill, std::nullopt},
        // 100 scans of 2048 x 2048 pixels, each a pass over the whole picture, in 2 KB.
        {"JPEG of too many scans for its size", fixture("jpeg-many-scans.jpg"), kStill, ImageError::too_large},
        {"GIF canvases over the memory",
         make_gif(512, 512, kPalette, {solid(0, 0, 1, 1, 0)}),
         {2048, 2 << 20},
         ImageError::memory_limit},
        {"PNG with a damaged checksum", bad_crc, kStill, ImageError::damaged},
        {"RIFF but WAVE", Bytes{'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't'}, kStill,
         ImageError::unknown_format},
        {"nothing", Bytes{}, kStill, ImageError::unknown_format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decode_still(c.bytes, c.limits);
        if (c.want) {
            ASSERT_FALSE(image.has_value());
            EXPECT_EQ(describe(image.error()), describe(*c.want));
        } else {
            EXPECT_TRUE(image.has_value()) << describe(image.error());
        }
    }
}

}  // namespace
}  // namespace vc::platform
