#pragma once

#include "platform/image_decode.h"

#include <cstdint>
#include <expected>
#include <span>

// The still-image decoders behind decode_still, on both targets. Each reads the header first, then checks the
// limits, and only then takes pixel memory; a file too large for the limits fails before it is decoded.
namespace vc::platform {

// PNG through libpng; every chunk's checksum must hold, up to IEND.
std::expected<RgbaImage, ImageError> decode_png_still(std::span<const std::uint8_t> bytes, const StillLimits& limits);

// JPEG through libjpeg-turbo; a file cut short is damaged.
std::expected<RgbaImage, ImageError> decode_jpeg_still(std::span<const std::uint8_t> bytes, const StillLimits& limits);

}  // namespace vc::platform
