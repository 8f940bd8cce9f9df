/*
 * Turns the bytes of a PNG, JPEG, GIF or WebP file into RGBA pixels, either one still picture or a
 * list of animation frames. Both entry points pick the decoder by the leading bytes. PNG and JPEG
 * stills go straight to their own decoders, while GIF and WebP share one frame-by-frame path whose
 * callback stores each canvas and says whether to go on. No state outlives a call.
 */
#include "platform/image_decode.h"

#include "platform/animation_frames.h"
#include "platform/image_resize.h"
#include "platform/still_decoders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace vc::platform {
namespace {

// The size test comes first because it keeps the iterator arithmetic inside the span. The cast to
// unsigned matters for signature bytes above 0x7F, which are negative where char is signed and
// would never equal the file's byte.
bool starts_with(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return bytes.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// What the frame decoders hold at once, in canvases: the canvas drawn on, the decoder's own (libwebp keeps two)
// and the copy handed out.
constexpr std::uint64_t kCanvasesHeld = 4;

RgbaImage scaled_frame(const RgbaImage& canvas, const AnimationLimits& limits) {
    if (!limits.max_frame_height || canvas.height <= *limits.max_frame_height) return canvas;
    const std::uint32_t height = std::max(*limits.max_frame_height, 1u);
    // The cast makes the product a double, so large edges cannot wrap in 32 bits. A 1000x200
    // canvas held to height 50 gets width 1000 * 50 / 200 = 250; with max_scaled_width 128 it
    // becomes 128x50, giving up the aspect.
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
    // The memory allowance is shared among the canvases held at once: 64 MiB leaves 16 MiB for
    // each, enough for 2048x2048 RGBA.
    const auto decoded = decode_frames(format, bytes, {limits.max_edge, limits.max_memory / kCanvasesHeld, 1},
                                       [&](const RgbaImage& canvas, FrameDelay) {
                                           first = canvas;
                                           return false;
                                       });
    // A stored frame wins over whatever the decoder returned. Without one, a decoder that reported
    // success still counts as damaged.
    if (!first) return std::unexpected(decoded ? ImageError::damaged : decoded.error());
    return std::move(*first);
}

}  // namespace

ImageFormat sniff_image_format(std::span<const std::uint8_t> bytes) {
    if (starts_with(bytes, 0, "\x89PNG\r\n\x1A\n")) return ImageFormat::png;
    if (starts_with(bytes, 0, "\xFF\xD8\xFF")) return ImageFormat::jpeg;
    if (starts_with(bytes, 0, "GIF8")) return ImageFormat::gif;
    // Bytes 4 to 7 lie between the two tags and are not compared.
    if (bytes.size() > 12 && starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "WEBP")) return ImageFormat::webp;
    return ImageFormat::unknown;
}

std::expected<std::vector<AnimationFrame>, ImageError> decode_animation(std::span<const std::uint8_t> bytes,
                                                                        const AnimationLimits& limits) {
    const ImageFormat format = sniff_image_format(bytes);
    if (format != ImageFormat::gif && format != ImageFormat::webp) return std::unexpected(ImageError::unknown_format);

    // The first frame is always kept.
    const std::uint32_t max_frames = std::max(limits.max_frames, 1u);
    std::vector<AnimationFrame> frames;
    const auto decoded = decode_frames(format, bytes, {limits.max_canvas_edge, UINT64_MAX, max_frames},
                                       [&](const RgbaImage& canvas, FrameDelay delay) {
                                           frames.push_back({scaled_frame(canvas, limits), delay});
                                           // Counted after the push, so with max_frames 3 the
                                           // third frame is kept and ends the decoding.
                                           return frames.size() < max_frames;
                                       });
    if (frames.empty()) return std::unexpected(decoded ? ImageError::damaged : decoded.error());
    return frames;
}

std::expected<RgbaImage, ImageError> decode_still(std::span<const std::uint8_t> bytes, const StillLimits& limits) {
    const ImageFormat format = sniff_image_format(bytes);
    switch (format) {
        case ImageFormat::png:
            return decode_png_still(bytes, limits);
        case ImageFormat::jpeg:
            return decode_jpeg_still(bytes, limits);
        case ImageFormat::gif:
        case ImageFormat::webp:
            // Unlike the PNG and JPEG decoders, which receive the limits unchanged, this path
            // divides max_memory first.
            return first_frame(format, bytes, limits);
        case ImageFormat::unknown:
            break;
    }
    return std::unexpected(ImageError::unknown_format);
}

}  // namespace vc::platform
