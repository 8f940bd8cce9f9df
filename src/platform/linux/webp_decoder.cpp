/*
 * Decodes a WebP, still or animated, into full RGBA canvases and hands them to the sink one by
 * one. The header's size must pass the caller's limits before the decoder allocates; then each
 * frame is copied into one reused canvas and its end timestamp is turned into a duration. Damage
 * found midway returns an error even though earlier frames have already reached the sink.
 */
#include "platform/animation_frames.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>

namespace vc::platform {
namespace {

struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

}  // namespace

std::expected<void, ImageError> decode_webp_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                   const FrameSink& sink) {
    // The headers alone give the canvas size; the animation decoder takes two canvases as soon as it is made.
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        return std::unexpected(ImageError::damaged);
    }
    const auto width = static_cast<std::uint32_t>(std::max(features.width, 0));
    const auto height = static_cast<std::uint32_t>(std::max(features.height, 0));
    if (auto checked = check_canvas(width, height, limits); !checked) return checked;

    WebPAnimDecoderOptions options;
    if (WebPAnimDecoderOptionsInit(&options) == 0) return std::unexpected(ImageError::damaged);
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    // The limits were checked against the header's size, so a decoder that reports another canvas
    // is refused before that size is used to copy pixels.
    if (!decoder || WebPAnimDecoderGetInfo(decoder.get(), &info) == 0 || info.canvas_width != width ||
        info.canvas_height != height) {
        return std::unexpected(ImageError::damaged);
    }

    RgbaImage canvas{width, height, {}};
    int previous_end = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get()) != 0) {
        std::uint8_t* pixels = nullptr;
        int end = 0;
        if (WebPAnimDecoderGetNext(decoder.get(), &pixels, &end) == 0) return std::unexpected(ImageError::damaged);
        canvas.rgba.assign(pixels, pixels + std::size_t{4} * width * height);
        // Timestamps are where each frame ends; a still image's one frame ends at 0.
        const auto duration = static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t{end} - previous_end, 0));
        // Ends of 100 and 250 give durations of 100 and 150.
        previous_end = end;
        // A sink that returns false stops the decoding early, which counts as success.
        if (!sink(canvas, FrameDelay{duration, 1})) return {};
    }
    return {};
}

}  // namespace vc::platform
