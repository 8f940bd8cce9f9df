/*
 * Checks the program icon in its three forms: the embedded PNG files, the raw RGBA pixels from
 * icon_rgba and the PNG files made by icon_png. A small header reader inspects the PNG bytes
 * directly, and the platform decoder then confirms that the pixels of icon_png match icon_rgba.
 * Sizes outside the embedded set must still give a picture of the requested size, fully
 * transparent.
 */
#include "icon/icon.h"

#include "assets/embedded.h"
#include "platform/image_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vc::icon {
namespace {

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // -1 cannot come from a byte, so an unreadable header fails the depth and colour type checks.
    int bit_depth = -1;
    int colour_type = -1;
};

// The caller must make sure that four bytes are available from `at`. Widening before the shift
// keeps a high first byte out of the sign bit of an int.
std::uint32_t big_endian(std::span<const unsigned char> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

bool has_signature(std::span<const unsigned char> png) {
    constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return png.size() >= signature.size() && std::ranges::equal(png.first(signature.size()), signature);
}

// The IHDR chunk, which the PNG format puts first, right after the signature.
Header header_of(std::span<const unsigned char> png) {
    // 8 bytes of signature, 8 of chunk length and type, and 13 of data make 29 bytes, which covers
    // the last read at offset 25. The size test has to come before the reads.
    if (!has_signature(png) || png.size() < 8 + 8 + 13 || big_endian(png, 8) != 13 ||
        !std::ranges::equal(png.subspan(12, 4), std::string_view("IHDR")))
        return {};
    return {big_endian(png, 16), big_endian(png, 20), png[24], png[25]};
}

bool all_zero(const std::vector<std::uint8_t>& bytes) {
    return std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; });
}

bool some_alpha(const std::vector<std::uint8_t>& rgba) {
    // Every fourth byte, starting at 3, is an alpha value.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 0) return true;
    return false;
}

TEST(IconRgba, HeldSizeGivesTheLogo) {
    const auto rgba = icon_rgba(64);
    EXPECT_EQ(rgba.size(), 16'384u);
    EXPECT_TRUE(some_alpha(rgba));
}

TEST(IconRgba, OtherSizesAreFullyTransparent) {
    // Neighbours of real sizes, such as 15 and 17, show that no nearby size is substituted. Edge 0
    // gives an empty buffer.
    for (const std::uint32_t edge : {0u, 1u, 15u, 17u, 20u, 255u, 257u, 512u}) {
        const auto rgba = icon_rgba(edge);
        EXPECT_EQ(rgba.size(), std::size_t{edge} * edge * 4) << edge;
        EXPECT_TRUE(all_zero(rgba)) << edge;
    }
}

TEST(IconSet, EveryEmbeddedPngIsSquareEightBitRgbaOfItsEdge) {
    const struct {
        std::uint32_t edge;
        std::span<const unsigned char> png;
    } set[] = {
        {16, assets::icon_16}, {24, assets::icon_24},   {32, assets::icon_32},   {48, assets::icon_48},
        {64, assets::icon_64}, {128, assets::icon_128}, {256, assets::icon_256},
    };
    for (const auto& icon : set) {
        const auto header = header_of(icon.png);
        EXPECT_EQ(header.width, icon.edge);
        EXPECT_EQ(header.height, icon.edge);
        EXPECT_EQ(header.bit_depth, 8) << icon.edge;
        // Colour type 6 is RGB with alpha in the PNG format.
        EXPECT_EQ(header.colour_type, 6) << icon.edge;
        const auto rgba = icon_rgba(icon.edge);
        EXPECT_EQ(rgba.size(), std::size_t{icon.edge} * icon.edge * 4);
        EXPECT_TRUE(some_alpha(rgba)) << icon.edge;
    }
}

TEST(IconPng, IsAnRgbaPngOfExactlyTheIconPixels) {
    // 20 is not in the set: a transparent picture of that size, still a valid file.
    for (const std::uint8_t edge : {16, 32, 20}) {
        const auto png = icon_png(edge);
        // Converted to int because a std::uint8_t would print as a character.
        ASSERT_TRUE(has_signature(png)) << int{edge};
        const auto header = header_of(png);
        EXPECT_EQ(header.width, edge);
        EXPECT_EQ(header.height, edge);
        EXPECT_EQ(header.bit_depth, 8);
        EXPECT_EQ(header.colour_type, 6);
        const auto decoded = platform::decode_png(png);
        ASSERT_TRUE(decoded) << int{edge};
        EXPECT_EQ(decoded->width, edge);
        EXPECT_EQ(decoded->height, edge);
        EXPECT_EQ(decoded->rgba, icon_rgba(edge));
    }
}

}  // namespace
}  // namespace vc::icon
