/*
 * Gathers shapes into shared vertex and index arrays for a sink to draw, and works out circle
 * subdivision, line corners and the projection. Batcher::add flushes before the state changes or a
 * limit would be passed, so whatever is pending belongs to state_. The last batch reaches the sink
 * only through an explicit flush.
 */
#include "platform/gl/batch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vc::platform::gl {

Batcher::Batcher(Sink sink) : sink_(std::move(sink)) {
    vertices_.reserve(max_batch_vertices);
    indices_.reserve(max_batch_indices);
}

void Batcher::add(const DrawState& state, std::span<const Vertex> vertices, std::span<const std::uint16_t> indices) {
    if (vertices.size() > max_batch_vertices || indices.size() > max_batch_indices) return;
    if (state != state_ || vertices_.size() + vertices.size() > max_batch_vertices ||
        indices_.size() + indices.size() > max_batch_indices) {
        flush();
        state_ = state;
    }
    // Shape indices start at 0, so they shift by the vertices already held: after 4 vertices,
    // index 2 becomes 6. The batch limit of 1200 vertices keeps the sum within 16 bits for indices
    // that lie inside their shape.
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (const std::uint16_t index : indices) indices_.push_back(static_cast<std::uint16_t>(base + index));
}

void Batcher::flush() {
    // The sink gets views of these arrays, which are emptied next, so it must use or copy the data
    // before it returns.
    if (!indices_.empty()) sink_(state_, vertices_, indices_);
    vertices_.clear();
    indices_.clear();
}

bool Batcher::pending_texture(std::uint32_t texture) const { return !indices_.empty() && state_.texture == texture; }

std::uint32_t circle_segments(float radius_px) {
    constexpr float tolerance = 0.25f;
    constexpr std::uint32_t fewest = 12, most = 256;
    // Written as a negation so that NaN ends here too; beyond it the acos argument lies between 0
    // and 1.
    if (!(radius_px > tolerance)) return fewest;
    // A chord over the angle t strays r * (1 - cos(t / 2)) from the circle.
    const double half_step = std::acos(1.0 - tolerance / static_cast<double>(radius_px));
    // Radius 100 gives a half step of about 0.0707 and so 45 segments. For a huge radius the half
    // step can reach 0 and the quotient infinity, which the clamp turns into 256.
    const double segments = std::ceil(std::numbers::pi / half_step);
    return static_cast<std::uint32_t>(std::clamp(segments, double{fewest}, double{most}));
}

std::optional<std::array<Vec2, 4>> line_corners(Vec2 a, Vec2 b, float thickness) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    if (!(length > 0.0f)) return std::nullopt;
    // The unit normal scaled to half the thickness: from (0, 0) to (10, 0) with thickness 2 it is
    // (0, 1), so the corners are (0, 1), (0, -1), (10, -1) and (10, 1).
    const float nx = -dy / length * thickness * 0.5f, ny = dx / length * thickness * 0.5f;
    return std::array<Vec2, 4>{Vec2{a.x + nx, a.y + ny}, Vec2{a.x - nx, a.y - ny}, Vec2{b.x - nx, b.y - ny},
                               Vec2{b.x + nx, b.y + ny}};
}

std::array<float, 16> ortho_projection(float width, float height) {
    // Together with the translation in the last column, x from 0 to width maps to -1 to 1 and y
    // from 0 to height maps to 1 to -1. An empty area gets scale 0 instead of a division by zero.
    const float sx = width > 0 ? 2.0f / width : 0.0f;
    const float sy = height > 0 ? -2.0f / height : 0.0f;
    return {sx, 0,  0,  0,  //
            0,  sy, 0,  0,  //
            0,  0,  -1, 0,  //
            -1, 1,  0,  1};
}

}  // namespace vc::platform::gl
