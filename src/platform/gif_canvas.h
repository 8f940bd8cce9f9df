#pragma once

#include "platform/image_codec.h"

#include <cstdint>
#include <span>
#include <vector>

// The GIF canvas both GIF backends draw on, so that frames come out composited the same way on every target.
namespace vc::platform {

struct GifRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Starts fully transparent; the background colour of the file is ignored, as browsers do.
class GifCanvas {
public:
    GifCanvas(std::uint32_t width, std::uint32_t height);

    // Disposes of the previous frame as it asked (2: cleared to transparent, 3: restored to what it covered; other
    // values leave it) and starts a frame on rect. False when rect is empty or leaves the canvas.
    bool begin_frame(GifRect rect, int disposal);

    // Row `row` of the current frame, rect width RGBA pixels; a pixel with alpha 0 leaves the canvas as it was.
    void draw_row(std::uint32_t row, std::span<const std::uint8_t> rgba);

    const RgbaImage& image() const { return canvas_; }

private:
    RgbaImage canvas_;
    GifRect rect_;
    int disposal_ = 0;
    std::vector<std::uint8_t> covered_;  // the current rect before the frame, kept for disposal 3 only
};

}  // namespace vc::platform
