// decode_still and decode_animation on any bytes: besides not crashing, whatever decodes has the RGBA layout of its
// size and keeps to the limits it was given.
#include "fuzz_check.h"

#include "platform/image_decode.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

using vc::platform::RgbaImage;

// Small enough limits that the fuzzer spends its time on parsing, not on large canvases.
constexpr vc::platform::StillLimits kStill{.max_edge = 1024, .max_memory = 16 << 20};
constexpr vc::platform::AnimationLimits kAnimation{
    .max_canvas_edge = 1024, .max_frames = 40, .max_frame_height = 112, .max_scaled_width = 512};

bool has_canvas_layout(const RgbaImage& image) {
    return image.width > 0 && image.height > 0 && image.rgba.size() == std::size_t{4} * image.width * image.height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    if (const auto still = vc::platform::decode_still(bytes, kStill)) {
        FUZZ_CHECK(has_canvas_layout(*still));
        FUZZ_CHECK(still->width <= kStill.max_edge && still->height <= kStill.max_edge);
        FUZZ_CHECK(still->rgba.size() <= kStill.max_memory);
    }

    if (const auto frames = vc::platform::decode_animation(bytes, kAnimation)) {
        FUZZ_CHECK(!frames->empty() && frames->size() <= kAnimation.max_frames);
        const RgbaImage& first = frames->front().image;
        for (const auto& frame : *frames) {
            FUZZ_CHECK(has_canvas_layout(frame.image));
            FUZZ_CHECK(frame.image.width == first.width && frame.image.height == first.height);
        }
        // Taller canvases come out scaled to the frame height.
        FUZZ_CHECK(first.height <= *kAnimation.max_frame_height);
        FUZZ_CHECK(first.width <= kAnimation.max_canvas_edge);
    }
    return 0;
}
