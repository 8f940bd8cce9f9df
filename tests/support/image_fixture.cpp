/*
 * Builds GIF files byte by byte and turns pictures into letters and back. make_gif writes the
 * header, the global palette and the loop extension, then for each frame the optional control
 * block, the descriptor, any local palette and the pixel codes. picture and letters share one
 * colour table, so a picture drawn from letters reads back the same. png_claiming instead patches
 * the header of a PNG that the encoder made.
 */
#include "support/image_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <span>

namespace vc::test {
namespace {

void put_le16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The palette padded to a power of two of at least 2 entries, and the size field that says so.
std::pair<Bytes, std::uint8_t> palette_block(const std::vector<GifColour>& palette) {
    // The size field n stands for 2^(n+1) entries, so fewer than 2 cannot be expressed. Five
    // colours are padded with black to 8 entries and give a field of 2.
    const std::size_t entries = std::max<std::size_t>(2, std::bit_ceil(palette.size()));
    Bytes out;
    for (std::size_t i = 0; i < entries; ++i) {
        const GifColour c = i < palette.size() ? palette[i] : GifColour{};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
    return {out, static_cast<std::uint8_t>(std::countr_zero(entries) - 1)};
}

// Literal codes only, 9 bits wide: a clear code before the code table reaches 511 entries keeps the width from
// growing, whichever way a decoder counts.
void put_codes(Bytes& out, const std::vector<std::uint8_t>& pixels) {
    constexpr int kMinCodeSize = 8;
    constexpr std::uint32_t kClear = 1u << kMinCodeSize;
    // After a clear code the table holds 258 entries, and each literal but the first adds one: 253
    // literals bring it to 258 + 252 = 510.
    constexpr std::size_t kLiteralsPerClear = 253;
    Bytes packed;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t code) {
        // Codes are packed from the lowest bit up. At most 7 bits are left over from the code
        // before, so 32 bits are plenty.
        bits |= code << count;
        count += kMinCodeSize + 1;
        while (count >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % kLiteralsPerClear == 0) put(kClear);
        put(pixels[i]);
    }
    // The end code follows the clear code. The bits still waiting after it go out as a last byte
    // padded with zeros.
    put(kClear + 1);
    if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
    out.push_back(kMinCodeSize);
    // A sub-block's length is a single byte, so the data is split: 600 bytes become blocks of 255,
    // 255 and 90. The zero length after them ends the data.
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                   packed.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
}

// The rows of a frame in the order an interlaced file stores them.
std::vector<std::uint8_t> interlace(const GifFrame& frame) {
    std::vector<std::uint8_t> out;
    // Start row and step of the four passes. Eight rows come out as 0, 4, 2, 6, 1, 3, 5, 7.
    for (const auto& [start, step] : std::array<std::pair<int, int>, 4>{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}}) {
        for (int y = start; y < frame.height; y += step) {
            // This needs width x height indices in the frame; with fewer, the row would run past
            // their end.
            const auto row = frame.indices.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
            out.insert(out.end(), row, row + frame.width);
        }
    }
    return out;
}

// The PNG checksum, bit by bit: only a header's worth of bytes goes through it.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        c ^= b;
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void put_be32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

const std::map<char, std::array<std::uint8_t, 4>>& letter_colours() {
    static const std::map<char, std::array<std::uint8_t, 4>> colours{
        {'R', {255, 0, 0, 255}},     {'G', {0, 255, 0, 255}}, {'B', {0, 0, 255, 255}},
        {'W', {255, 255, 255, 255}}, {'.', {0, 0, 0, 0}},
    };
    return colours;
}

}  // namespace

Bytes make_gif(std::uint16_t width, std::uint16_t height, const std::vector<GifColour>& palette,
               const std::vector<GifFrame>& frames) {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    put_le16(out, width);
    put_le16(out, height);
    const auto [global, global_size] = palette_block(palette);
    // The high bit says that a global palette follows, and the low bits give its size.
    out.insert(out.end(), {static_cast<std::uint8_t>(0x80 | global_size), 0, 0});
    out.insert(out.end(), global.begin(), global.end());
    const std::string loop = "NETSCAPE2.0";
    out.insert(out.end(), {0x21, 0xFF, 11});
    out.insert(out.end(), loop.begin(), loop.end());
    // A sub-block of 3 bytes: the id 1 and a 16-bit loop count, where 0 means forever. The last
    // zero ends the extension.
    out.insert(out.end(), {3, 1, 0, 0, 0});

    for (const GifFrame& frame : frames) {
        if (frame.control_block) {
            out.insert(out.end(), {0x21, 0xF9, 4});
            // The disposal method sits above the two lowest bits and the transparency flag is the
            // lowest: disposal 2 with a transparent index gives 9.
            out.push_back(static_cast<std::uint8_t>(frame.disposal << 2 | (frame.transparent ? 1 : 0)));
            put_le16(out, frame.delay_cs);
            // The block has a fixed size of 4, so the index byte is written even without
            // transparency; the cleared flag makes decoders ignore it.
            out.insert(out.end(), {frame.transparent.value_or(0), 0});
        }
        out.push_back(0x2C);
        for (const std::uint16_t v : {frame.x, frame.y, frame.width, frame.height}) put_le16(out, v);
        std::uint8_t flags = frame.interlaced ? 0x40 : 0;
        Bytes local;
        std::uint8_t local_size = 0;
        if (!frame.local_palette.empty()) {
            std::tie(local, local_size) = palette_block(frame.local_palette);
            flags |= 0x80 | local_size;
        }
        out.push_back(flags);
        out.insert(out.end(), local.begin(), local.end());
        put_codes(out, frame.interlaced ? interlace(frame) : frame.indices);
    }
    out.push_back(0x3B);
    return out;
}

platform::RgbaImage make_image(std::uint32_t width, std::uint32_t height,
                               const std::function<Pixel(std::uint32_t, std::uint32_t)>& pixel) {
    platform::RgbaImage image{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Pixel p = pixel(x, y);
            image.rgba.insert(image.rgba.end(), p.begin(), p.end());
        }
    }
    return image;
}

platform::RgbaImage picture(const std::vector<std::string>& rows) {
    // The width comes from the first row alone, so all rows must be equally long for the pixel
    // data to match the size.
    platform::RgbaImage image{
        rows.empty() ? 0u : static_cast<std::uint32_t>(rows[0].size()), static_cast<std::uint32_t>(rows.size()), {}};
    for (const std::string& row : rows) {
        for (const char letter : row) {
            // A letter outside the table makes at() throw std::out_of_range.
            const auto& colour = letter_colours().at(letter);
            image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
        }
    }
    return image;
}

std::vector<std::string> letters(const platform::RgbaImage& image) {
    std::vector<std::string> rows;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::size_t at = 4 * (std::size_t{y} * image.width + x);
            char letter = '?';
            for (const auto& [l, colour] : letter_colours()) {
                // Alpha is compared as well, so a transparent pixel that is not black comes out as
                // '?'. No two letters share a colour, so at most one matches.
                if (std::equal(colour.begin(), colour.end(), image.rgba.begin() + static_cast<std::ptrdiff_t>(at))) {
                    letter = l;
                }
            }
            row.push_back(letter);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::vector<std::string>> frame_letters(const std::vector<platform::AnimationFrame>& frames) {
    std::vector<std::vector<std::string>> out;
    for (const platform::AnimationFrame& frame : frames) out.push_back(letters(frame.image));
    return out;
}

std::vector<std::uint32_t> frame_delays(const std::vector<platform::AnimationFrame>& frames) {
    std::vector<std::uint32_t> out;
    for (const platform::AnimationFrame& frame : frames) out.push_back(frame.delay.milliseconds());
    return out;
}

Bytes png_claiming(std::uint32_t width, std::uint32_t height) {
    const std::optional<Bytes> png = platform::encode_png(platform::RgbaImage{1, 1, {0, 0, 0, 0}});
    EXPECT_TRUE(png.has_value());
    // EXPECT_TRUE lets the function run on, so this return keeps an empty optional from being
    // dereferenced.
    if (!png) return {};
    Bytes out = *png;
    // The signature, then IHDR: length, type, width, height, five more bytes, CRC over type and data.
    put_be32(out, 16, width);
    put_be32(out, 20, height);
    // The 13 data bytes start at 16, which puts the CRC at 29. It covers 17 bytes from the type at
    // 12, and must be computed after both sizes are written.
    put_be32(out, 29, crc32(std::span(out).subspan(12, 17)));
    return out;
}

}  // namespace vc::test
