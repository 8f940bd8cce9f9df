#include "platform/image_codec.h"

#include "platform/image_layout.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string_view>

namespace vc::platform {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// stb_image_write counts bytes in int; this keeps every buffer it builds well below INT_MAX.
constexpr std::size_t kStbMaxPixelBytes = std::size_t{1} << 30;

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t read_be32(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The length of the file up to the end of its IEND chunk, when every chunk before is complete and its checksum
// holds. stb_image checks no checksums, so damage would otherwise come out as wrong pixels rather than a failure.
std::optional<std::size_t> checked_png_length(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kPngSignature.size() || !std::ranges::equal(bytes.first(kPngSignature.size()), kPngSignature)) {
        return std::nullopt;
    }
    std::size_t at = kPngSignature.size();
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = read_be32(bytes.subspan(at, 4));
        if (length > bytes.size() - at - 12) return std::nullopt;
        const auto type_and_data = bytes.subspan(at + 4, 4 + std::size_t{length});
        if (crc32(type_and_data) != read_be32(bytes.subspan(at + 8 + length, 4))) return std::nullopt;
        at += 12 + std::size_t{length};
        if (std::ranges::equal(type_and_data.first(4), std::string_view("IEND"))) return at;
    }
    return std::nullopt;
}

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
    const std::optional<std::size_t> length = checked_png_length(bytes);
    if (!length || *length > INT_MAX) return std::nullopt;
    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(*length), &width, &height, &channels, 4),
        &stbi_image_free);
    if (!pixels) return std::nullopt;
    RgbaImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
    image.rgba.assign(pixels.get(), pixels.get() + std::size_t{4} * image.width * image.height);
    return image;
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
