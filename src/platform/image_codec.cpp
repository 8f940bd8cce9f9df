#include "platform/image_codec.h"

#include "platform/image_layout.h"
#include "platform/still_decoders.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <utility>

namespace vc::platform {
namespace {

// stb_image_write counts bytes in int; this keeps every buffer it builds well below INT_MAX.
constexpr std::size_t kStbMaxPixelBytes = std::size_t{1} << 30;

void append_bytes(void* context, void* data, int size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), bytes, bytes + size);
}

bool stb_can_write(const RgbaImage& image, std::uint32_t max_edge) {
    return has_rgba_layout(image, max_edge) && image.rgba.size() <= kStbMaxPixelBytes;
}

}  // namespace

std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> bytes) {
    // The program's own files (its icons, its screenshots): no memory limit, and any size a screenshot can have.
    auto image = decode_png_still(bytes, {.max_edge = UINT16_MAX, .max_memory = UINT64_MAX});
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) {
    if (!stb_can_write(image, INT32_MAX)) return std::nullopt;
    std::vector<std::uint8_t> out;
    const int width = static_cast<int>(image.width);
    if (stbi_write_png_to_func(append_bytes, &out, width, static_cast<int>(image.height), 4, image.rgba.data(),
                               width * 4) == 0) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> encode_tga(const RgbaImage& image) {
    // The header holds each edge in 16 bits.
    if (!stb_can_write(image, 0xFFFF)) return std::nullopt;
    std::vector<std::uint8_t> out;
    if (stbi_write_tga_to_func(append_bytes, &out, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                               image.rgba.data()) == 0) {
        return std::nullopt;
    }
    return out;
}

}  // namespace vc::platform
