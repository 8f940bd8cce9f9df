#pragma once

#include "platform/image_codec.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

// Decoders for images that come from outside (emotes, logos): every size is checked before pixel memory is taken.
namespace vc::platform {

enum class ImageError {
    unknown_format,  // the first bytes match no format this decoder reads
    damaged,         // cut short, malformed, or no frame at all
    too_large,       // an edge above the limit
    memory_limit,    // decoding would need more memory than allowed
};

enum class ImageFormat { unknown, png, jpeg, gif, webp };

// The pixels one decode may produce over all its frames (or a progressive JPEG over all its scans): a small file can
// describe far more work than its size suggests, and a worker busy with one for seconds stalls the images behind it.
// Beyond it a file fails at once as too_large.
constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 28;

// The format by its first bytes alone.
ImageFormat sniff_image_format(std::span<const std::uint8_t> bytes);

// A frame's display time in milliseconds as a fraction, as the file states it (zero included).
struct FrameDelay {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;

    // Whole milliseconds; a denominator of 0 counts as 1.
    std::uint32_t milliseconds() const { return numerator / (denominator == 0 ? 1 : denominator); }
};

struct AnimationFrame {
    RgbaImage image;  // the full canvas with this frame composited on it
    FrameDelay delay;
};

struct AnimationLimits {
    std::uint32_t max_canvas_edge = 0;  // a wider or taller canvas fails with too_large
    std::uint32_t max_frames = 0;       // decoding stops after this many (at least one)
    // Frames taller than this are scaled to it (triangle filter) as soon as they are decoded, the width following
    // the aspect within 1..max_scaled_width, so that long animations never pile up full canvases.
    std::optional<std::uint32_t> max_frame_height = std::nullopt;
    std::uint32_t max_scaled_width = 0;
};

// GIF or WebP (still or animated), by the first bytes; anything else is unknown_format. A still WebP gives one frame
// with delay 0. An error after the first frame ends the list with the frames decoded so far; an error before it
// is returned.
std::expected<std::vector<AnimationFrame>, ImageError> decode_animation(std::span<const std::uint8_t> bytes,
                                                                        const AnimationLimits& limits);

struct StillLimits {
    std::uint32_t max_edge = 0;
    std::uint64_t max_memory = 0;  // bytes the decoder may hold at once
};

// PNG, JPEG, GIF (first frame) or WebP (first frame), by the first bytes.
std::expected<RgbaImage, ImageError> decode_still(std::span<const std::uint8_t> bytes, const StillLimits& limits);

}  // namespace vc::platform
