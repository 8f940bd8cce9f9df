#pragma once

#include "platform/image_decode.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <span>

// The frame-by-frame decoders behind decode_animation, one backend per target.
namespace vc::platform {

// Receives each composited frame in order; the canvas is the decoder's and lasts only for the call. Returns false
// to stop decoding.
using FrameSink = std::function<bool(const RgbaImage& canvas, FrameDelay delay)>;

struct CanvasLimits {
    std::uint32_t max_edge = 0;
    std::uint64_t max_bytes = 0;  // of one RGBA canvas
};

// An empty canvas is damaged; one beyond the limits is too large or over the memory limit.
inline std::expected<void, ImageError> check_canvas(std::uint32_t width, std::uint32_t height,
                                                    const CanvasLimits& limits) {
    if (width == 0 || height == 0) return std::unexpected(ImageError::damaged);
    if (width > limits.max_edge || height > limits.max_edge) return std::unexpected(ImageError::too_large);
    if (std::uint64_t{4} * width * height > limits.max_bytes) return std::unexpected(ImageError::memory_limit);
    return {};
}

// Each decodes frame by frame on the full canvas, checked against the limits before pixel memory is taken;
// frames handed out before an error stay valid.
std::expected<void, ImageError> decode_gif_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                  const FrameSink& sink);
std::expected<void, ImageError> decode_webp_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                   const FrameSink& sink);

}  // namespace vc::platform
