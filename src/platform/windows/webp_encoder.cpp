#include "platform/image_codec.h"

namespace vc::platform {

// No WebP writer on Windows yet: there is no libwebp for the mingw build.
std::optional<std::vector<std::uint8_t>> encode_webp(const RgbaImage&) { return std::nullopt; }

}  // namespace vc::platform
