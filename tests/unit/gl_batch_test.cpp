/*
 * Checks the parts of the drawing code that work without GL: how shapes are gathered into draw
 * calls, and the arithmetic for circles, lines, the projection and colours. The batcher hands each
 * finished call to a callback, which here copies it for later inspection. Shapes with the same
 * state collect until the state changes, a limit is reached or flush is called, so tests flush
 * before they count the calls.
 */
#include "platform/gl/batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vc::platform::gl {
namespace {

// Holds copies, because the callback receives spans over storage it does not own.
struct DrawCall {
    DrawState state;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// A batcher whose draw calls are recorded instead of sent to GL.
struct RecordingBatcher {
    std::vector<DrawCall> calls;
    // The callback captures this and appends to calls. A RecordingBatcher must therefore stay
    // where it was made, since a copy would still write to the first one.
    Batcher batcher{[this](const DrawState& state, std::span<const Vertex> v, std::span<const std::uint16_t> i) {
        calls.push_back({state, {v.begin(), v.end()}, {i.begin(), i.end()}});
    }};
};

// A shape of `vertices` vertices whose x tells which shape it is, and `indices` indices fanning over them.
struct Shape {
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};
Shape shape(std::size_t vertices, std::size_t indices, float tag = 0) {
    Shape s;
    // y is the vertex's place within its shape, so with x as the tag a vertex can be traced back
    // after batching.
    for (std::size_t i = 0; i < vertices; ++i) s.vertices.push_back({tag, static_cast<float>(i)});
    // Indices wrap around: four vertices and six indices give 0 1 2 3 0 1, which a test below
    // expects as k % 4.
    for (std::size_t i = 0; i < indices; ++i) s.indices.push_back(static_cast<std::uint16_t>(i % vertices));
    return s;
}

TEST(Batcher, SplitsDrawCallsAtTheVertexAndIndexCapacity) {
    struct Case {
        const char* name;
        std::size_t shape_vertices, shape_indices, shapes;
        std::vector<std::size_t> shapes_per_call;
    };
    // The limits are 1200 vertices and 1800 indices, as 300 quads fill both. 400 triangles use
    // 1200 vertices but only 1200 indices. Nine circles need 9 * 192 = 1728 indices and a tenth
    // would make 1920. Two of the largest circles need 1536, three 2304.
    const Case cases[] = {
        {"quads fill both limits exactly", 4, 6, 300, {300}},
        {"one quad more opens a second call", 4, 6, 301, {300, 1}},
        {"triangles run out of vertices first", 3, 3, 600, {400, 200}},
        {"64-segment circles run out of indices first", 65, 192, 20, {9, 9, 2}},
        {"two of the largest circles share a call", 257, 768, 3, {2, 1}},
    };
    for (const auto& c : cases) {
        RecordingBatcher rec;
        const Shape s = shape(c.shape_vertices, c.shape_indices);
        // The state stays the same, so only the limits can end a call.
        for (std::size_t i = 0; i < c.shapes; ++i) rec.batcher.add({1, 0}, s.vertices, s.indices);
        rec.batcher.flush();
        ASSERT_EQ(rec.calls.size(), c.shapes_per_call.size()) << c.name;
        for (std::size_t i = 0; i < rec.calls.size(); ++i) {
            EXPECT_EQ(rec.calls[i].vertices.size(), c.shapes_per_call[i] * c.shape_vertices) << c.name;
            EXPECT_EQ(rec.calls[i].indices.size(), c.shapes_per_call[i] * c.shape_indices) << c.name;
            EXPECT_LE(rec.calls[i].vertices.size(), max_batch_vertices) << c.name;
            EXPECT_LE(rec.calls[i].indices.size(), max_batch_indices) << c.name;
        }
    }
}

TEST(Batcher, IndicesPointAtTheirOwnShapesVerticesInEveryCall) {
    RecordingBatcher rec;
    for (int tag = 0; tag < 301; ++tag) {
        const Shape s = shape(4, 6, static_cast<float>(tag));
        rec.batcher.add({1, 0}, s.vertices, s.indices);
    }
    rec.batcher.flush();
    ASSERT_EQ(rec.calls.size(), 2u);
    int tag = 0;
    for (const DrawCall& call : rec.calls) {
        // The tag runs on from the first call into the second, so this also checks that shapes
        // keep the order in which they were added.
        for (std::size_t first = 0; first < call.indices.size(); first += 6, ++tag) {
            for (std::size_t k = 0; k < 6; ++k) {
                // Indices count from the start of their own call. An assertion, because the next
                // line uses the index.
                ASSERT_LT(call.indices[first + k], call.vertices.size());
                const Vertex& v = call.vertices[call.indices[first + k]];
                EXPECT_EQ(v.x, static_cast<float>(tag));
                EXPECT_EQ(v.y, static_cast<float>(k % 4));
            }
        }
    }
    EXPECT_EQ(tag, 301);
}

TEST(Batcher, ANewTextureOrMaterialEndsTheCallAndFlushDrawsOnlyWhatWaits) {
    RecordingBatcher rec;
    const Shape quad = shape(4, 6);
    const DrawState sequence[] = {{1, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 1}, {1, 0}};
    for (const DrawState& state : sequence) rec.batcher.add(state, quad.vertices, quad.indices);
    EXPECT_EQ(rec.calls.size(), 3u);  // the last state is still waiting
    // Texture 1 is pending because of the last quad. Both runs with texture 2 have already been
    // handed over, so it is not.
    EXPECT_TRUE(rec.batcher.pending_texture(1));
    EXPECT_FALSE(rec.batcher.pending_texture(2));
    rec.batcher.flush();
    // Nothing waits any more, so the second flush must not produce an empty call.
    rec.batcher.flush();

    // The last {1, 0} does not join the first one: calls keep the order of drawing, so later
    // shapes still cover earlier ones.
    const DrawState expected_states[] = {{1, 0}, {2, 0}, {2, 1}, {1, 0}};
    const std::size_t expected_quads[] = {2, 1, 2, 1};
    ASSERT_EQ(rec.calls.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.calls[i].state, expected_states[i]) << i;
        EXPECT_EQ(rec.calls[i].indices.size(), expected_quads[i] * 6) << i;
    }
    EXPECT_FALSE(rec.batcher.pending_texture(1));
}

TEST(Batcher, DropsAShapeTooLargeForOneCallAndKeepsWhatWaits) {
    RecordingBatcher rec;
    const Shape quad = shape(4, 6);
    rec.batcher.add({1, 0}, quad.vertices, quad.indices);
    // One vertex over the limit, with few indices, so the vertex count alone rules it out.
    // Dropping it must not disturb the quad that waits.
    const Shape huge = shape(max_batch_vertices + 1, 3);
    rec.batcher.add({1, 0}, huge.vertices, huge.indices);
    rec.batcher.flush();
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].vertices.size(), 4u);
}

TEST(CircleSegments, ChordsStayWithinAQuarterPixelAndWithinOneDrawCall) {
    for (const float radius : {0.0f, 0.2f, 1.0f, 4.0f, 10.0f, 50.0f, 200.0f, 1000.0f, 5000.0f}) {
        const std::uint32_t n = circle_segments(radius);
        EXPECT_GE(n, 12u) << radius;
        // A circle takes one vertex per segment plus one more, and three indices per segment. At
        // 256 segments that is 257 and 768, the largest circle in the capacity test above.
        EXPECT_LE(n + 1, max_batch_vertices) << radius;
        EXPECT_LE(n * 3, max_batch_indices) << radius;
        // The widest gap between a chord and the arc. For radius 10 it is about 0.251 with 14
        // segments and 0.219 with 15, so at least 15 are needed.
        const double sagitta = radius * (1.0 - std::cos(std::numbers::pi / n));
        // At 256 the count is capped and the quarter pixel no longer holds for every radius: at
        // 5000 the gap is about 0.38.
        if (n < 256) {
            EXPECT_LE(sagitta, 0.25 + 1e-6) << radius;
        }
    }
    EXPECT_LT(circle_segments(10.0f), circle_segments(200.0f));
    EXPECT_EQ(circle_segments(5000.0f), 256u);
}

TEST(LineCorners, AreHalfTheThicknessEitherSideOfTheLine) {
    struct Case {
        Vec2 a, b;
        float thickness;
        std::array<Vec2, 4> corners;
    };
    // The corners run a + n, a - n, b - n, b + n, where n is the line's normal at half the
    // thickness. In the last case the direction (3, 4) has length 5 and half the thickness is 5,
    // so n is (-4, 3).
    const Case cases[] = {
        {{10, 10}, {30, 10}, 4, {Vec2{10, 12}, Vec2{10, 8}, Vec2{30, 8}, Vec2{30, 12}}},
        {{5, 0}, {5, 20}, 2, {Vec2{4, 0}, Vec2{6, 0}, Vec2{6, 20}, Vec2{4, 20}}},
        {{0, 0}, {3, 4}, 10, {Vec2{-4, 3}, Vec2{4, -3}, Vec2{7, 1}, Vec2{-1, 7}}},
    };
    for (const auto& c : cases) {
        const auto corners = line_corners(c.a, c.b, c.thickness);
        ASSERT_TRUE(corners);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR((*corners)[i].x, c.corners[i].x, 1e-4) << i;
            EXPECT_NEAR((*corners)[i].y, c.corners[i].y, 1e-4) << i;
        }
    }
    // A line without length has no direction to take a normal from, so there is no result.
    EXPECT_FALSE(line_corners({7, 7}, {7, 7}, 3));
}

TEST(OrthoProjection, MapsTheLogicalAreaOntoClipSpaceWithYDown) {
    const auto m = ortho_projection(420, 640);
    // Applies the matrix in GL's column order, where elements 12 and 13 hold the translation; z is
    // taken as 0.
    const auto clip = [&](float x, float y) { return Vec2{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]}; };
    const struct {
        Vec2 logical, expected;
    } points[] = {{{0, 0}, {-1, 1}}, {{420, 640}, {1, -1}}, {{210, 320}, {0, 0}}, {{420, 0}, {1, 1}}};
    for (const auto& p : points) {
        const Vec2 c = clip(p.logical.x, p.logical.y);
        EXPECT_NEAR(c.x, p.expected.x, 1e-6);
        EXPECT_NEAR(c.y, p.expected.y, 1e-6);
    }
    EXPECT_EQ(m[15], 1.0f);
}

TEST(ColorBytes, RoundsToNearestAndClampsOutOfRange) {
    using Bytes = std::array<std::uint8_t, 4>;
    // 0.5 * 255 = 127.5 rounds up to 128, and 0.25 * 255 = 63.75 to 64.
    EXPECT_EQ(color_bytes({0.5f, 0.0f, 1.0f, 0.25f}), (Bytes{128, 0, 255, 64}));
    // NaN fits neither end of the range and has to come out as 0.
    EXPECT_EQ(color_bytes({-1.0f, 2.0f, std::nanf(""), 1.0f}), (Bytes{0, 255, 0, 255}));
}

}  // namespace
}  // namespace vc::platform::gl
