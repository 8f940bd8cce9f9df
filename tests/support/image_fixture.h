#pragma once

#include "platform/image_codec.h"
#include "platform/image_decode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Small images built at test time: GIF files written code by code, pictures drawn from letters.
namespace vc::test {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<std::uint8_t, 4>;

// A picture with each pixel from pixel(x, y).
platform::RgbaImage make_image(std::uint32_t width, std::uint32_t height,
                               const std::function<Pixel(std::uint32_t, std::uint32_t)>& pixel);

struct GifColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct GifFrame {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> indices{};  // width x height palette indices, rows from the top
    std::uint16_t delay_cs = 0;
    int disposal = 0;
    std::optional<std::uint8_t> transparent = std::nullopt;
    bool interlaced = false;
    std::vector<GifColour> local_palette{};  // empty: the global palette
    bool control_block = true;               // whether a graphic control extension comes first
};

// A GIF89a file with a looping extension and the frames in order. Pixels go out as uncompressed literal codes,
// valid for any decoder without a real compressor.
Bytes make_gif(std::uint16_t width, std::uint16_t height, const std::vector<GifColour>& palette,
               const std::vector<GifFrame>& frames);

// A picture drawn with one letter per pixel: R, G, B, W opaque red, green, blue, white; '.' transparent black.
platform::RgbaImage picture(const std::vector<std::string>& rows);

// The picture back as letters ('?' for any other pixel), for readable failures.
std::vector<std::string> letters(const platform::RgbaImage& image);

// Each frame's letters, and each frame's delay in milliseconds.
std::vector<std::vector<std::string>> frame_letters(const std::vector<platform::AnimationFrame>& frames);
std::vector<std::uint32_t> frame_delays(const std::vector<platform::AnimationFrame>& frames);

// A PNG of one transparent pixel whose header claims width x height (checksums intact).
Bytes png_claiming(std::uint32_t width, std::uint32_t height);

}  // namespace vc::test
