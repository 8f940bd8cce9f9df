/*
 * Builds WebP files in memory and checks what the animation and still decoders make of them. The
 * pixel data comes from the program's own lossless encoder; vp8l_chunk cuts out its bitstream
 * chunk, and animated_webp wraps such chunks in hand-written animation headers inside a RIFF file.
 * The tests compare composited pictures as rows of letters, pass a still file through both
 * decoders, and go through size limits, the frame limit and damaged data.
 */
#include "platform/image_decode.h"

#include "support/image_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vc::platform {
namespace {

using test::Bytes;
using test::frame_delays;
using test::frame_letters;
using test::letters;
using test::picture;
using Rows = std::vector<std::string>;

const AnimationLimits kAnimation{.max_canvas_edge = 2048, .max_frames = 200};
const StillLimits kStill{.max_edge = 2048, .max_memory = 64 << 20};

// Writes the lowest bytes of value, least significant first, and drops the rest: 3999 in three
// bytes becomes 9F 0F 00.
void put_le(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_chunk(Bytes& out, const std::string& tag, const Bytes& payload) {
    out.insert(out.end(), tag.begin(), tag.end());
    // The size field counts the payload without the padding byte that follows an odd one.
    put_le(out, static_cast<std::uint32_t>(payload.size()), 4);
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) out.push_back(0);
}

Bytes riff(const Bytes& chunks) {
    Bytes out{'R', 'I', 'F', 'F'};
    // The size covers the four letters WEBP and the chunks, but not the first eight bytes of the
    // file.
    put_le(out, static_cast<std::uint32_t>(chunks.size() + 4), 4);
    out.insert(out.end(), {'W', 'E', 'B', 'P'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

// The lossless bitstream chunk of a still WebP from our encoder, header included.
Bytes vp8l_chunk(const RgbaImage& image) {
    const std::optional<Bytes> still = encode_webp(image);
    EXPECT_TRUE(still.has_value());
    // 20 bytes are the 12 of the RIFF header and 8 of a chunk header; the size test comes first so
    // that the tag at offset 12 can be read.
    if (!still || still->size() < 20 || !std::equal(still->begin() + 12, still->begin() + 16, "VP8L")) {
        ADD_FAILURE() << "not a simple lossless file";
        return {};
    }
    return Bytes(still->begin() + 12, still->end());
}

struct WebpFrame {
    std::uint32_t x = 0;  // even, as the format stores half offsets
    std::uint32_t y = 0;
    RgbaImage image{};
    std::uint32_t duration_ms = 0;
    bool blend = true;     // alpha-blend onto the canvas, else replace the rectangle
    bool dispose = false;  // clear the rectangle to transparent after the frame
};

// An animated WebP container around lossless frames.
Bytes animated_webp(std::uint32_t width, std::uint32_t height, const std::vector<WebpFrame>& frames) {
    Bytes chunks;
    Bytes vp8x{0x12, 0, 0, 0};  // animation and alpha
    // Width and height are stored less one, so they must be at least 1; a width of 4 is written as
    // 3.
    put_le(vp8x, width - 1, 3);
    put_le(vp8x, height - 1, 3);
    put_chunk(chunks, "VP8X", vp8x);
    put_chunk(chunks, "ANIM", Bytes{0, 0, 0, 0, 0, 0});
    for (const WebpFrame& frame : frames) {
        Bytes anmf;
        put_le(anmf, frame.x / 2, 3);
        put_le(anmf, frame.y / 2, 3);
        put_le(anmf, frame.image.width - 1, 3);
        put_le(anmf, frame.image.height - 1, 3);
        put_le(anmf, frame.duration_ms, 3);
        // Bit 1 means do not blend and bit 0 means dispose: the second of the three_frames gives
        // 1, the third gives 2.
        anmf.push_back(static_cast<std::uint8_t>((frame.blend ? 0 : 2) | (frame.dispose ? 1 : 0)));
        const Bytes bitstream = vp8l_chunk(frame.image);
        // The chunk already brings its own header and padding, so it is appended as it is and not
        // through put_chunk.
        anmf.insert(anmf.end(), bitstream.begin(), bitstream.end());
        put_chunk(chunks, "ANMF", anmf);
    }
    return riff(chunks);
}

std::vector<WebpFrame> three_frames() {
    return {
        {.image = picture({"RRRR", "RRRR", "RRRR", "RRRR"}), .duration_ms = 50},
        // Blended: its transparent pixel shows the red below; then cleared.
        {.x = 2, .y = 2, .image = picture({"GG", "G."}), .duration_ms = 30, .dispose = true},
        // Not blended: its transparent pixel replaces what was there.
        {.image = picture({"B.", "BB"}), .duration_ms = 0, .blend = false},
    };
}

// The second frame covers columns and rows 2 and 3. Its own picture still shows it, and that
// corner is transparent in the third, as the disposal takes effect just before the next frame is
// drawn.
TEST(WebpFrames, EachFrameIsCompositedWithItsBlendingAndTheDisposalBefore) {
    const auto frames = decode_animation(animated_webp(4, 4, three_frames()), kAnimation);
    ASSERT_TRUE(frames.has_value());
    EXPECT_THAT(frame_letters(*frames),
                testing::ElementsAre(Rows{"RRRR", "RRRR", "RRRR", "RRRR"}, Rows{"RRRR", "RRRR", "RRGG", "RRGR"},
                                     Rows{"B.RR", "BBRR", "RR..", "RR.."}));
    EXPECT_THAT(frame_delays(*frames), testing::ElementsAre(50, 30, 0));
}

TEST(WebpFrames, AStillFileIsOneFrameWithoutDelay) {
    const RgbaImage image = picture({"RGB.", "W..R"});
    const std::optional<Bytes> still = encode_webp(image);
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ(sniff_image_format(*still), ImageFormat::webp);
    const auto frames = decode_animation(*still, kAnimation);
    ASSERT_TRUE(frames.has_value());
    ASSERT_EQ(frames->size(), 1u);
    EXPECT_EQ(frames->front().image.rgba, image.rgba);
    EXPECT_EQ(frames->front().delay.milliseconds(), 0u);
    const auto decoded = decode_still(*still, kStill);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->rgba, image.rgba);
    // An animation through the still decoder gives its first frame.
    const auto first = decode_still(animated_webp(4, 4, three_frames()), kStill);
    ASSERT_TRUE(first.has_value());
    EXPECT_THAT(letters(*first), testing::ElementsAre("RRRR", "RRRR", "RRRR", "RRRR"));
}

TEST(WebpFrames, LimitsAndDamage) {
    const Bytes good = animated_webp(4, 4, three_frames());
    Bytes later_broken = good;
    // The third frame's pixel data (the file's last bytes) made nonsense; the container stays whole.
    std::fill(later_broken.end() - 6, later_broken.end(), 0xFF);
    // With a one-pixel frame it is the canvas size, not the pixel data, that decides the size
    // rows.
    const std::vector<WebpFrame> small{{.image = picture({"R"})}};
    struct Case {
        std::string name;
        Bytes bytes;
        AnimationLimits limits;
        std::size_t want_frames;  // 0: fails with want_error
        ImageError want_error;
    };
    // Too many frames or a broken one is no failure once earlier frames have decoded: both rows
    // expect the first two. The first 40 bytes hold the 12-byte RIFF header, the 18-byte VP8X
    // chunk and part of the ANIM chunk, so there is no frame to return and the result is an error.
    const std::vector<Case> cases{
        {"canvas 4000 x 10", animated_webp(4000, 10, small), kAnimation, 0, ImageError::too_large},
        {"canvas 16 x 2049", animated_webp(16, 2049, small), kAnimation, 0, ImageError::too_large},
        // 65 canvases of 2048 x 2048 are more than kMaxDecodedPixels: refused before the first is drawn.
        {"65 one-pixel frames on the largest canvas", animated_webp(2048, 2048, std::vector<WebpFrame>(65, small[0])),
         kAnimation, 0, ImageError::too_large},
        {"frame limit", good, {.max_canvas_edge = 2048, .max_frames = 2}, 2, {}},
        {"broken third frame", later_broken, kAnimation, 2, {}},
        {"cut short", Bytes(good.begin(), good.begin() + 40), kAnimation, 0, ImageError::damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = decode_animation(c.bytes, c.limits);
        if (c.want_frames == 0) {
            ASSERT_FALSE(frames.has_value());
            EXPECT_EQ(frames.error(), c.want_error);
        } else {
            ASSERT_TRUE(frames.has_value());
            EXPECT_EQ(frames->size(), c.want_frames);
        }
    }
    // The still decoder measures the canvas against its limit too, not just the one-pixel frame
    // inside it.
    const auto still = decode_still(animated_webp(4000, 10, small), kStill);
    ASSERT_FALSE(still.has_value());
    EXPECT_EQ(still.error(), ImageError::too_large);
}

}  // namespace
}  // namespace vc::platform
