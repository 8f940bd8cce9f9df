/*
 * Turns rectangles, triangles and textured quads into vertices and indices and hands them to a
 * Batcher, whose callback only adds up vertex counts where a renderer would issue a draw. Texture
 * ids and the other canvas calls come from NullCanvas, so circles and lines add nothing to the
 * count.
 */
#pragma once

#include "null_canvas.h"
#include "platform/gl/batch.h"

#include <cstddef>
#include <cstdint>

namespace vc::bench {

// Builds the same vertices and draw calls as the window's renderer, without a GPU behind it: what a frame
// costs the UI thread.
class BatchingCanvas final : public NullCanvas {
public:
    // The callback holds this, so the canvas has to stay where it was built. drawn_ is set to zero
    // only after batcher_ is constructed, so the callback may first run after that.
    BatchingCanvas() : batcher_([this](const auto&, auto vertices, auto) { drawn_ += vertices.size(); }) {}

    void fill_rect(float x, float y, float w, float h, platform::Color color) override {
        // Untextured shapes use texture 0, which no created texture shares, because NullCanvas
        // hands out ids from 1.
        quad(0, x, y, w, h, {}, color);
    }
    void fill_triangle(platform::Vec2 a, platform::Vec2 b, platform::Vec2 c, platform::Color color) override {
        const auto rgba = platform::gl::color_bytes(color);
        const platform::gl::Vertex v[3] = {{a.x, a.y, 0, 0, rgba}, {b.x, b.y, 0, 0, rgba}, {c.x, c.y, 0, 0, rgba}};
        static constexpr std::uint16_t indices[3] = {0, 1, 2};
        batcher_.add({0, 0}, v, indices);
    }
    void textured_quad(platform::TextureId texture, float x, float y, float w, float h, platform::UvRect uv,
                       platform::Color color) override {
        quad(texture.value, x, y, w, h, uv, color);
    }
    void flush() override { batcher_.flush(); }

    std::size_t drawn() const { return drawn_; }

private:
    void quad(std::uint32_t texture, float x, float y, float w, float h, platform::UvRect uv,
              platform::Color color) {
        const auto c = platform::gl::color_bytes(color);
        const platform::gl::Vertex v[4] = {
            {x, y, uv.u0, uv.v0, c}, {x + w, y, uv.u1, uv.v0, c}, {x + w, y + h, uv.u1, uv.v1, c},
            {x, y + h, uv.u0, uv.v1, c}};
        // The indices count from this quad's own first vertex, and both triangles share the
        // diagonal 0-2, so four vertices serve six indices. A 10 by 20 quad at (5, 5) has the
        // corners (5, 5), (15, 5), (15, 25) and (5, 25).
        static constexpr std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        batcher_.add({texture, 0}, v, indices);
    }

    platform::gl::Batcher batcher_;
    std::size_t drawn_ = 0;
};

}  // namespace vc::bench
