#pragma once

#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The GL-free half of the renderer: vertices, shape tessellation, the projection and the batching of draw calls.
namespace vc::platform::gl {

// One draw call holds at most this much.
inline constexpr std::size_t max_batch_vertices = 1200;
inline constexpr std::size_t max_batch_indices = 1800;

// 20 bytes; the colour goes to the shader as normalised bytes.
struct Vertex {
    float x = 0, y = 0;  // logical pixels
    float u = 0, v = 0;
    std::array<std::uint8_t, 4> rgba{};
};
static_assert(sizeof(Vertex) == 20);

// Inline: every vertex of every shape goes through it.
inline std::array<std::uint8_t, 4> color_bytes(Color color) {
    const auto byte = [](float c) {
        const float clamped = c > 0.0f ? std::min(c, 1.0f) : 0.0f;  // NaN gives 0 as well
        // Rounds half up, as lround does for the non-negative values left.
        return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

// What a draw call binds; shapes that differ in it cannot share one.
struct DrawState {
    std::uint32_t texture = 0;   // GL texture name
    std::uint32_t material = 0;  // 0 is the default blending
    friend bool operator==(const DrawState&, const DrawState&) = default;
};

// Collects shapes into draw calls of at most max_batch_vertices / max_batch_indices and hands each finished one to
// the sink: when the next shape needs another state, when it would not fit, and on flush().
class Batcher {
public:
    using Sink = std::function<void(const DrawState&, std::span<const Vertex>, std::span<const std::uint16_t>)>;

    explicit Batcher(Sink sink);

    // `indices` count from the shape's first vertex. A shape larger than one draw call is dropped.
    void add(const DrawState& state, std::span<const Vertex> vertices, std::span<const std::uint16_t> indices);
    void flush();
    // Something waiting to be drawn binds this texture.
    bool pending_texture(std::uint32_t texture) const;

private:
    Sink sink_;
    DrawState state_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

// Rim points of a circle of this radius in physical pixels: enough that no chord strays more than a quarter pixel
// from the true circle, from 12 up to 256 (which still fits one draw call).
std::uint32_t circle_segments(float radius_px);

// The corners of a line `thickness` wide from a to b, in order around it (a's two, then b's); nothing for a
// zero-length line.
std::optional<std::array<Vec2, 4>> line_corners(Vec2 a, Vec2 b, float thickness);

// Column-major matrix from logical pixels (origin top-left, y down) of a width x height area to clip space.
std::array<float, 16> ortho_projection(float width, float height);

}  // namespace vc::platform::gl
