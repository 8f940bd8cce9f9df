#include "platform/animation_frames.h"

namespace vc::platform {

// No libwebp for the mingw build, and WIC has no animated WebP decoder (its still one is an optional system
// extension); WebP is refused as such, so that callers can tell it from damage.
std::expected<void, ImageError> decode_webp_frames(std::span<const std::uint8_t>, const CanvasLimits&,
                                                   const FrameSink&) {
    return std::unexpected(ImageError::unsupported);
}

}  // namespace vc::platform
