#pragma once

#include "platform/image_decode.h"

#include <algorithm>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>

// The frame-by-frame decoders behind decode_animation, on both targets.
namespace vc::platform {

// Receives each composited frame in order; the canvas is the decoder's and lasts only for the call. Returns false
// to stop decoding.
using FrameSink = std::function<bool(const RgbaImage& canvas, FrameDelay delay)>;

struct CanvasLimits {
    std::uint32_t max_edge = 0;
    std::uint64_t max_bytes = 0;   // of one RGBA canvas
    std::uint32_t max_frames = 0;  // the frames the sink takes at most
};

// An empty canvas is damaged; one beyond the limits is too large or over the memory limit. So is one whose frames
// (as many as the file has, up to the sink's most) would take more than kMaxDecodedPixels: every frame costs a full
// canvas, however little of it changes.
inline std::expected<void, ImageError> check_canvas(std::uint32_t width, std::uint32_t height, std::uint32_t frames,
                                                    const CanvasLimits& limits) {
    if (width == 0 || height == 0) return std::unexpected(ImageError::damaged);
    if (width > limits.max_edge || height > limits.max_edge) return std::unexpected(ImageError::too_large);
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (std::uint64_t{std::min(frames, limits.max_frames)} * pixels > kMaxDecodedPixels) {
        return std::unexpected(ImageError::too_large);
    }
    if (4 * pixels > limits.max_bytes) return std::unexpected(ImageError::memory_limit);
    return {};
}

// Each counts the frames and decodes them one by one on the full canvas, checked against the limits before pixel
// memory is taken; frames handed out before an error stay valid.
std::expected<void, ImageError> decode_gif_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                  const FrameSink& sink);
std::expected<void, ImageError> decode_webp_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                   const FrameSink& sink);

}  // namespace vc::platform
