/*
 * Keeps one RGBA canvas alive across the frames of an animation and composites each frame onto it.
 * begin_frame first undoes the previous frame according to the disposal stored with it, then
 * stores the new rectangle and disposal and, for disposal 3, the pixels about to be covered.
 * draw_row places rows by that stored rectangle, so begin_frame must succeed before the rows of a
 * frame are drawn.
 */
#include "platform/gif_canvas.h"

#include <algorithm>
#include <cstddef>

namespace vc::platform {
namespace {

enum : int { kDisposeBackground = 2, kDisposePrevious = 3 };

}  // namespace

GifCanvas::GifCanvas(std::uint32_t width, std::uint32_t height)
    : canvas_{width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height)} {}

bool GifCanvas::begin_frame(GifRect rect, int disposal) {
    // Summed in 64 bits, since a large x plus width could wrap in 32 and pass. A refused frame
    // changes nothing: the previous rectangle and its disposal stay pending.
    if (rect.width == 0 || rect.height == 0 || std::uint64_t{rect.x} + rect.width > canvas_.width ||
        std::uint64_t{rect.y} + rect.height > canvas_.height) {
        return false;
    }
    const std::size_t stride = std::size_t{4} * canvas_.width;
    const auto band = [&](const GifRect& r, std::uint32_t row) {
        return canvas_.rgba.begin() + static_cast<std::ptrdiff_t>(stride * (r.y + row) + std::size_t{4} * r.x);
    };
    // Before the first frame rect_ has height 0, so nothing is disposed of.
    for (std::uint32_t row = 0; row < rect_.height; ++row) {
        const std::size_t length = std::size_t{4} * rect_.width;
        if (disposal_ == kDisposeBackground) {
            std::fill_n(band(rect_, row), length, std::uint8_t{0});
        } else if (disposal_ == kDisposePrevious) {
            std::copy_n(covered_.begin() + static_cast<std::ptrdiff_t>(length * row), length, band(rect_, row));
        }
    }
    rect_ = rect;
    disposal_ = disposal;
    covered_.clear();
    // Saved only after the disposal above, so that the copy holds what this frame really covers.
    if (disposal == kDisposePrevious) {
        for (std::uint32_t row = 0; row < rect.height; ++row) {
            const auto from = band(rect, row);
            covered_.insert(covered_.end(), from, from + static_cast<std::ptrdiff_t>(std::size_t{4} * rect.width));
        }
    }
    return true;
}

void GifCanvas::draw_row(std::uint32_t row, std::span<const std::uint8_t> rgba) {
    if (row >= rect_.height || rgba.size() < std::size_t{4} * rect_.width) return;
    std::uint8_t* out = canvas_.rgba.data() + std::size_t{4} * (std::size_t{canvas_.width} * (rect_.y + row) + rect_.x);
    for (std::size_t i = 0; i < std::size_t{4} * rect_.width; i += 4) {
        // Alpha is a switch here, not a blend: any non-zero value replaces all four bytes.
        if (rgba[i + 3] != 0) std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(i), 4, out + i);
    }
}

}  // namespace vc::platform
