#pragma once

#include "platform/canvas.h"

#include <cstddef>
#include <functional>
#include <utility>

// A frame read back from the real window, looked at in logical pixels.
namespace vc::test {

// Straight RGB of a read-back pixel, in logical coordinates from the top-left.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

class Picture {
public:
    Picture(platform::ReadBack frame, float scale) : frame_(std::move(frame)), scale_(scale) {}

    Pixel at(float x, float y) const {
        const int px = static_cast<int>(x * scale_), py = static_cast<int>(y * scale_);
        if (px < 0 || py < 0 || px >= frame_.width || py >= frame_.height) return {};
        const std::size_t i = (static_cast<std::size_t>(frame_.height - 1 - py) * frame_.width + px) * 4;
        return {frame_.rgba[i], frame_.rgba[i + 1], frame_.rgba[i + 2], frame_.rgba[i + 3]};
    }

    // Pixels of the logical rectangle for which the test holds.
    int count(float x, float y, float w, float h, const std::function<bool(Pixel)>& test) const {
        int n = 0;
        for (float py = y; py < y + h; py += 1.0f / scale_) {
            for (float px = x; px < x + w; px += 1.0f / scale_) n += test(at(px, py));
        }
        return n;
    }

private:
    platform::ReadBack frame_;
    float scale_;
};

}  // namespace vc::test
