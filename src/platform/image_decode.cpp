#include "platform/image_decode.h"

#include "platform/animation_frames.h"
#include "platform/image_resize.h"
#include "platform/stb_memory.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vc::platform {
namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return bytes.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::uint32_t read_be32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

// What the frame decoders hold at once, in canvases: the canvas drawn on, the decoder's own (libwebp keeps two,
// stb a layer and a background) and the copy handed out.
constexpr std::uint64_t kCanvasesHeld = 4;

RgbaImage scaled_frame(const RgbaImage& canvas, const AnimationLimits& limits) {
    if (!limits.max_frame_height || canvas.height <= *limits.max_frame_height) return canvas;
    const std::uint32_t height = std::max(*limits.max_frame_height, 1u);
    const double width = std::round(static_cast<double>(canvas.width) * height / canvas.height);
    const double widest = std::max(limits.max_scaled_width, 1u);
    // The canvas comes from a decoder, so its layout always fits.
    return resize_rgba(canvas, static_cast<std::uint32_t>(std::clamp(width, 1.0, widest)), height,
                       ResizeFilter::triangle)
        .value_or(RgbaImage{});
}

// Frames of a GIF or WebP file, each passed through `keep` until it returns false.
std::expected<void, ImageError> decode_frames(ImageFormat format, std::span<const std::uint8_t> bytes,
                                              const CanvasLimits& limits, const FrameSink& keep) {
    return format == ImageFormat::gif ? decode_gif_frames(bytes, limits, keep)
                                      : decode_webp_frames(bytes, limits, keep);
}

std::expected<RgbaImage, ImageError> first_frame(ImageFormat format, std::span<const std::uint8_t> bytes,
                                                 const StillLimits& limits) {
    std::optional<RgbaImage> first;
    const auto decoded = decode_frames(format, bytes, {limits.max_edge, limits.max_memory / kCanvasesHeld},
                                       [&](const RgbaImage& canvas, FrameDelay) {
                                           first = canvas;
                                           return false;
                                       });
    if (!first) return std::unexpected(decoded ? ImageError::damaged : decoded.error());
    return std::move(*first);
}

// PNG and JPEG through stb_image, whose every allocation counts against the memory limit.
std::expected<RgbaImage, ImageError> decode_with_stb(std::span<const std::uint8_t> bytes, const StillLimits& limits,
                                                     bool png) {
    if (bytes.size() > INT_MAX) return std::unexpected(ImageError::too_large);
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (png) {
        // From the header itself: stb's own check refuses large PNGs as if they were damaged.
        if (bytes.size() < 24 || !starts_with(bytes, 12, "IHDR")) return std::unexpected(ImageError::damaged);
        width = static_cast<int>(std::min<std::uint32_t>(read_be32(bytes, 16), INT_MAX));
        height = static_cast<int>(std::min<std::uint32_t>(read_be32(bytes, 20), INT_MAX));
    } else if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
        return std::unexpected(ImageError::damaged);
    }
    if (width <= 0 || height <= 0) return std::unexpected(ImageError::damaged);
    if (static_cast<std::uint32_t>(width) > limits.max_edge || static_cast<std::uint32_t>(height) > limits.max_edge) {
        return std::unexpected(ImageError::too_large);
    }
    if (std::uint64_t{4} * static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) > limits.max_memory) {
        return std::unexpected(ImageError::memory_limit);
    }
    const stb_memory::Budget budget(limits.max_memory);
    std::optional<RgbaImage> image;
    if (png) {
        // decode_png also checks every chunk's CRC.
        image = decode_png(bytes);
    } else {
        const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
            stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), &stbi_image_free);
        if (pixels) {
            image = RgbaImage{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
            image->rgba.assign(pixels.get(), pixels.get() + std::size_t{4} * image->width * image->height);
        }
    }
    if (!image) return std::unexpected(budget.exceeded() ? ImageError::memory_limit : ImageError::damaged);
    return std::move(*image);
}

}  // namespace

ImageFormat sniff_image_format(std::span<const std::uint8_t> bytes) {
    if (starts_with(bytes, 0, "\x89PNG\r\n\x1A\n")) return ImageFormat::png;
    if (starts_with(bytes, 0, "\xFF\xD8\xFF")) return ImageFormat::jpeg;
    if (starts_with(bytes, 0, "GIF8")) return ImageFormat::gif;
    if (bytes.size() > 12 && starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "WEBP")) return ImageFormat::webp;
    return ImageFormat::unknown;
}

std::expected<std::vector<AnimationFrame>, ImageError> decode_animation(std::span<const std::uint8_t> bytes,
                                                                        const AnimationLimits& limits) {
    const ImageFormat format = sniff_image_format(bytes);
    if (format != ImageFormat::gif && format != ImageFormat::webp) return std::unexpected(ImageError::unknown_format);

    std::vector<AnimationFrame> frames;
    const auto decoded = decode_frames(format, bytes, {limits.max_canvas_edge, UINT64_MAX},
                                       [&](const RgbaImage& canvas, FrameDelay delay) {
                                           frames.push_back({scaled_frame(canvas, limits), delay});
                                           return frames.size() < limits.max_frames;
                                       });
    if (frames.empty()) return std::unexpected(decoded ? ImageError::damaged : decoded.error());
    return frames;
}

std::expected<RgbaImage, ImageError> decode_still(std::span<const std::uint8_t> bytes, const StillLimits& limits) {
    const ImageFormat format = sniff_image_format(bytes);
    switch (format) {
        case ImageFormat::png:
            return decode_with_stb(bytes, limits, true);
        case ImageFormat::jpeg:
            return decode_with_stb(bytes, limits, false);
        case ImageFormat::gif:
        case ImageFormat::webp:
            return first_frame(format, bytes, limits);
        case ImageFormat::unknown:
            break;
    }
    return std::unexpected(ImageError::unknown_format);
}

}  // namespace vc::platform
