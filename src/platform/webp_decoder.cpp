// decode_webp_frames (animation_frames.h) through libwebp's demuxer and animation decoder, on both targets.
//   [x] still and animated files, lossy and lossless, alpha; frames composited with their blending and disposal
//   [x] delays from the frames' timestamps
//   [x] canvas limits and the work bound checked from the container (the demuxer's frame count) before decoding
//   [ ] loop count and background colour: ignored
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

struct DemuxerDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

}  // namespace

std::expected<void, ImageError> decode_webp_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                   const FrameSink& sink) {
    // The container alone gives the canvas size and the frame count; the animation decoder takes two canvases as
    // soon as it is made.
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPDemuxer, DemuxerDeleter> demuxer(WebPDemux(&data));
    if (!demuxer) return std::unexpected(ImageError::damaged);
    const std::uint32_t width = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t height = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT);
    const std::uint32_t frames = WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT);
    if (auto checked = check_canvas(width, height, frames, limits); !checked) return checked;

    WebPAnimDecoderOptions options;
    if (WebPAnimDecoderOptionsInit(&options) == 0) return std::unexpected(ImageError::damaged);
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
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
        previous_end = end;
        if (!sink(canvas, FrameDelay{duration, 1})) return {};
    }
    return {};
}

}  // namespace vc::platform
