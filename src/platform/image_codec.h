#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Image decoding and encoding. Pixels are always 8-bit RGBA, rows from the top, 4 x width x height bytes.
namespace vc::platform {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes a PNG file of the program's own (an icon, a screenshot) in memory; nothing for damaged or non-PNG data.
// Images from outside go through decode_still, which holds them to limits.
std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> bytes);

// Encoders of the formats the program writes. Each returns the complete file, or nothing when the pixels do not
// match the size or the format cannot hold the picture.
std::optional<std::vector<std::uint8_t>> encode_png(const RgbaImage& image);
std::optional<std::vector<std::uint8_t>> encode_gif(const RgbaImage& image);   // quantised to a 256-colour palette
std::optional<std::vector<std::uint8_t>> encode_tga(const RgbaImage& image);
std::optional<std::vector<std::uint8_t>> encode_webp(const RgbaImage& image);  // lossless

}  // namespace vc::platform
