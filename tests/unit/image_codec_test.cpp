/*
 * Sends pictures through the PNG, GIF, TGA and WebP encoders, decodes the bytes again and compares
 * the result with the original. The pictures come from formulas or fixed seeds, so each run sees
 * the same ones. GIF and TGA are read back by stb_image, GIF also by decode_still in one test, so
 * an encoder is not judged only by code of its own program. Lossless formats must match byte for
 * byte; GIF goes through largest_gif_error, which must follow a successful same_size. Separate
 * tests cover refused input, the PNG header and damaged PNG data.
 */
#include "platform/image_codec.h"

#include "platform/image_decode.h"
#include "support/image_fixture.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace vc::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::make_image;
using test::Pixel;

// Takes a pixel index, not a byte offset: pixel 3 is bytes 12 to 15. The range is not checked
// here.
Pixel pixel_at(const RgbaImage& image, std::size_t i) {
    return {image.rgba[4 * i], image.rgba[4 * i + 1], image.rgba[4 * i + 2], image.rgba[4 * i + 3]};
}

RgbaImage noise_image(std::uint32_t width, std::uint32_t height) {
    // The fixed seed gives the same bytes on each run, so a failing picture can be reproduced.
    // Each byte, alpha included, is the low eight bits of one draw.
    std::minstd_rand rng(7);
    RgbaImage image{width, height, Bytes(std::size_t{4} * width * height)};
    std::ranges::generate(image.rgba, [&] { return static_cast<std::uint8_t>(rng()); });
    return image;
}

// Every alpha level once, with colour under full transparency too.
RgbaImage every_alpha_image() {
    return make_image(16, 16, [](std::uint32_t x, std::uint32_t y) {
        // Alpha is y * 16 + x, which runs from 0 at the top left to 255 at the bottom right
        // without a repeat. The pixel at (0, 0) has alpha 0 but blue 255, so a codec that clears
        // hidden colours fails the comparison.
        return Pixel{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                     static_cast<std::uint8_t>(255 - x * y), static_cast<std::uint8_t>(y * 16 + x)};
    });
}

// Pictures that a lossless codec must return byte for byte.
std::vector<std::pair<std::string, RgbaImage>> lossless_samples() {
    return {
        {"one transparent pixel", RgbaImage{1, 1, {0, 0, 0, 0}}},
        {"every alpha", every_alpha_image()},
        {"wide and noisy", noise_image(301, 3)},
    };
}

// stb_image, built into the tests alone, reads back GIF and TGA independently of the program's decoders.
std::optional<RgbaImage> stb_decode(const Bytes& bytes) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final argument asks for four channels whatever the file stores, which matches the layout
    // of RgbaImage. The deleter returns the buffer to stb_image, which allocated it, once the
    // pixels have been copied.
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        &stbi_image_free);
    if (!pixels) return std::nullopt;
    RgbaImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
    image.rgba.assign(pixels.get(), pixels.get() + 4 * width * height);
    return image;
}

// WebP back through the program's own decoder, the one emotes take.
std::optional<RgbaImage> webp_decode(const Bytes& bytes) {
    auto image = decode_still(bytes, {.max_edge = 16383, .max_memory = std::uint64_t{1} << 30});
    if (!image) return std::nullopt;
    return std::move(*image);
}

// What a GIF can hold of a pixel: below half coverage it is transparent, anything else opaque.
Pixel as_one_bit_alpha(Pixel p) { return p[3] < 128 ? Pixel{0, 0, 0, 0} : Pixel{p[0], p[1], p[2], 255}; }

// The largest difference of any channel between the picture as a GIF holds it and the decoded one.
int largest_gif_error(const RgbaImage& original, const RgbaImage& decoded) {
    int largest = 0;
    for (std::size_t i = 0; i < original.rgba.size() / 4; ++i) {
        const Pixel want = as_one_bit_alpha(pixel_at(original, i));
        const Pixel got = pixel_at(decoded, i);
        // A pixel clear in one picture and opaque in the other counts as 255, the largest possible
        // error and above every tolerance used here (0, 3 and 8).
        if (want[3] != got[3]) return 255;
        if (want[3] == 0) continue;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(want[c] - got[c]));
    }
    return largest;
}

// Checked before pixels are compared, so that a short picture fails the test instead of reading past its end.
testing::AssertionResult same_size(const RgbaImage& want, const RgbaImage& got) {
    if (got.width == want.width && got.height == want.height && got.rgba.size() == want.rgba.size()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got " << got.width << "x" << got.height << " with " << got.rgba.size()
                                       << " bytes, want " << want.width << "x" << want.height;
}

// Runs each sample through each codec. A failed ASSERT ends the whole test, so later codecs are
// then not tried; the trace names the codec and the picture it stopped at.
TEST(ImageCodecLossless, PngTgaAndWebpReturnEveryByte) {
    struct Codec {
        std::string name;
        std::function<std::optional<Bytes>(const RgbaImage&)> encode;
        std::function<std::optional<RgbaImage>(const Bytes&)> decode;
    };
    std::vector<Codec> codecs{
        {"png", encode_png, decode_png},
        {"tga", encode_tga, stb_decode},
        {"webp", encode_webp, webp_decode},
    };
    for (const Codec& codec : codecs) {
        for (const auto& [name, image] : lossless_samples()) {
            SCOPED_TRACE(codec.name + ": " + name);
            const std::optional<Bytes> encoded = codec.encode(image);
            ASSERT_TRUE(encoded.has_value());
            const std::optional<RgbaImage> decoded = codec.decode(*encoded);
            ASSERT_TRUE(decoded.has_value());
            ASSERT_TRUE(same_size(image, *decoded));
            EXPECT_EQ(decoded->rgba, image.rgba);
        }
    }
}

TEST(ImageCodecEncoders, RefusePixelsThatDoNotFitOrSizesTheFormatCannotHold) {
    struct Case {
        std::string name;
        RgbaImage image;
        bool png, gif, tga, webp;  // whether each encoder may write it
    };
    // Sizes sit one step past a limit: a 2 x 2 picture needs exactly 16 bytes, 65536 is one more
    // than a 16-bit field can hold, and 16384 is one more than WebP's longest edge. PNG stores
    // sizes in 32 bits, so it still takes both wide pictures.
    const std::vector<Case> cases{
        {"no pixels", RgbaImage{0, 0, {}}, false, false, false, false},
        {"no rows", RgbaImage{3, 0, {}}, false, false, false, false},
        {"a byte short", RgbaImage{2, 2, Bytes(15)}, false, false, false, false},
        {"a byte over", RgbaImage{2, 2, Bytes(17)}, false, false, false, false},
        {"wider than 16 bits", RgbaImage{65536, 1, Bytes(4 * 65536)}, true, false, false, false},
        {"wider than WebP", RgbaImage{16384, 1, Bytes(4 * 16384)}, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode_png(c.image).has_value(), c.png);
        EXPECT_EQ(encode_gif(c.image).has_value(), c.gif);
        EXPECT_EQ(encode_tga(c.image).has_value(), c.tga);
        EXPECT_EQ(encode_webp(c.image).has_value(), c.webp);
    }
}

TEST(PngCodec, WritesEightBitRgbaHeader) {
    const std::optional<Bytes> png = encode_png(make_image(300, 2, [](auto, auto) { return Pixel{1, 2, 3, 4}; }));
    ASSERT_TRUE(png.has_value());
    // 33 bytes are the 8 of the signature plus the whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. The assertion must come before the copy below, which takes the first
    // 29 and so leaves the checksum out.
    ASSERT_GE(png->size(), 33u);
    const Bytes head(png->begin(), png->begin() + 29);
    const Bytes expected{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',  // signature
                         0,    0,   0,   13,  'I',  'H',  'D',  'R',   // first chunk: IHDR, 13 bytes
                         0,    0,   1,   44,  0,    0,    0,    2,     // width 300, height 2
                         8,    6,   0,   0,   0};                      // depth 8, RGBA, deflate, no interlace
    EXPECT_EQ(head, expected);
}

TEST(PngCodec, DamagedDataDecodesToNothing) {
    const std::optional<Bytes> png = encode_png(every_alpha_image());
    ASSERT_TRUE(png.has_value());
    // Without this the loops below would also pass for a decoder that refuses everything.
    ASSERT_TRUE(decode_png(*png).has_value());

    for (std::size_t length = 0; length < png->size(); ++length) {
        SCOPED_TRACE("cut to " + std::to_string(length));
        EXPECT_FALSE(decode_png(std::span(png->data(), length)).has_value());
    }
    for (std::size_t at = 0; at < png->size(); ++at) {
        SCOPED_TRACE("byte changed at " + std::to_string(at));
        // A fresh copy each time keeps the damage to a single flipped bit. In a PNG the signature
        // is fixed and each chunk's type and data are covered by its checksum, so such a flip has
        // something to contradict.
        Bytes damaged = *png;
        damaged[at] ^= 0x10;
        EXPECT_FALSE(decode_png(damaged).has_value());
    }
    std::minstd_rand rng(3);
    Bytes noise(256);
    std::ranges::generate(noise, [&] { return static_cast<std::uint8_t>(rng()); });
    // The noise alone already fails at the signature; behind the eight genuine signature bytes it
    // has to be refused by the reading of chunks.
    Bytes noise_after_signature(png->begin(), png->begin() + 8);
    noise_after_signature.insert(noise_after_signature.end(), noise.begin(), noise.end());
    const std::optional<Bytes> gif = encode_gif(every_alpha_image());
    ASSERT_TRUE(gif.has_value());
    for (const Bytes& other : {Bytes{}, noise, noise_after_signature, *gif}) {
        EXPECT_FALSE(decode_png(other).has_value());
    }
}

TEST(GifCodec, FewColoursKeepTheirValuesAndAlphaBecomesOneBit) {
    // 200 colours with alpha on both sides of the cut-off: few enough colours for the palette to keep exactly.
    const RgbaImage image = make_image(200, 2, [](std::uint32_t x, std::uint32_t y) {
        // Alpha is x in the first row and 255 - x in the second, so each column is opaque in
        // exactly one row: column 127 has alpha 127 and 128, column 128 has 128 and 127. That
        // leaves 200 opaque colours and one transparent entry, 201 in all and within GIF's 256.
        return Pixel{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x), static_cast<std::uint8_t>(x * 7),
                     static_cast<std::uint8_t>(y == 0 ? x : 255 - x)};
    });
    const std::optional<Bytes> gif = encode_gif(image);
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(std::string(gif->begin(), gif->begin() + 6), "GIF89a");
    const std::optional<RgbaImage> decoded = stb_decode(*gif);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_TRUE(same_size(image, *decoded));
    EXPECT_EQ(largest_gif_error(image, *decoded), 0);
}

TEST(GifCodec, ManyColoursStayWithinTheQuantisationError) {
    struct Case {
        std::string name;
        RgbaImage image;
        int tolerance;
    };
    const std::vector<Case> cases{
        {"4096-colour gradient",
         make_image(64, 64,
                    [](std::uint32_t x, std::uint32_t y) {
                        // Each of the 64 x 64 positions has its own red and green pair, which
                        // makes 4096 colours for at most 256 palette entries. Some error is
                        // unavoidable, and the tolerance bounds the worst channel of the worst
                        // pixel.
                        return Pixel{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                                     static_cast<std::uint8_t>(255 - 2 * (x + y)), 255};
                    }),
         8},
        // Anti-aliased text: each ink shaded down to black, in opaque rows and in rows whose coverage fades in.
        {"text shades",
         make_image(256, 6,
                    [](std::uint32_t x, std::uint32_t y) {
                        const std::array<Pixel, 3> ink{Pixel{255, 255, 255, 255}, Pixel{255, 80, 40, 255},
                                                       Pixel{90, 160, 255, 255}};
                        const Pixel c = ink[y % 3];
                        // x scales the ink from black at 0 to full at 255, rounding down: 80 at x
                        // = 127 becomes 39. In the last three rows x is the alpha as well, so
                        // their left half, below 128, is expected to be clear.
                        const auto shade = [&](int i) { return static_cast<std::uint8_t>(c[i] * x / 255); };
                        return Pixel{shade(0), shade(1), shade(2), static_cast<std::uint8_t>(y < 3 ? 255 : x)};
                    }),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Bytes> gif = encode_gif(c.image);
        ASSERT_TRUE(gif.has_value());
        const std::optional<RgbaImage> decoded = stb_decode(*gif);
        ASSERT_TRUE(decoded.has_value());
        ASSERT_TRUE(same_size(c.image, *decoded));
        EXPECT_LE(largest_gif_error(c.image, *decoded), c.tolerance);
    }
}

TEST(GifCodec, CodeStreamDecodesForEveryPaletteSizeAndLength) {
    // Pixels drawn from a fixed set of colours, so that they all survive the palette: the cases cover the
    // smallest and largest code widths, long runs, and streams that fill the code table many times over.
    const auto from_colours = [](std::uint32_t width, std::uint32_t height, int colours, bool transparent) {
        return make_image(width, height, [=, rng = std::minstd_rand(11)](auto, auto) mutable {
            // A transparent case gets one more value to draw, and that value is k == colours. With
            // no colours and transparency the modulus is 1, k is 0 and each pixel is clear. One of
            // the two must be present, since otherwise the modulus would be 0.
            const int k = static_cast<int>(rng() % static_cast<unsigned>(colours + (transparent ? 1 : 0)));
            if (k == colours) return Pixel{9, 9, 9, 0};
            return Pixel{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k * 37), 200, 255};
        });
    };
    const std::vector<std::pair<std::string, RgbaImage>> cases{
        {"one pixel", from_colours(1, 1, 1, false)},
        {"one colour, long run", from_colours(3000, 7, 1, false)},
        {"two colours", from_colours(40, 40, 2, false)},
        {"transparent only", from_colours(5, 5, 0, true)},
        {"five colours and transparency", from_colours(33, 17, 5, true)},
        {"256 colours, noisy", from_colours(400, 300, 256, false)},
        {"255 colours and transparency, noisy", from_colours(300, 400, 255, true)},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        const std::optional<Bytes> gif = encode_gif(image);
        ASSERT_TRUE(gif.has_value());
        const std::optional<RgbaImage> decoded = stb_decode(*gif);
        ASSERT_TRUE(decoded.has_value());
        ASSERT_TRUE(same_size(image, *decoded));
        EXPECT_EQ(largest_gif_error(image, *decoded), 0);
        // The program's own decoder (giflib) is stricter about the code stream than stb_image.
        const auto strict = decode_still(*gif, {.max_edge = UINT16_MAX, .max_memory = std::uint64_t{1} << 30});
        ASSERT_TRUE(strict.has_value());
        ASSERT_TRUE(same_size(image, *strict));
        EXPECT_EQ(largest_gif_error(image, *strict), 0);
    }
}

}  // namespace
}  // namespace vc::platform
