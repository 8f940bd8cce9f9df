#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The 2D drawing surface of the window: every visible thing is drawn through it, in logical pixels with y growing
// downwards. The OpenGL renderer implements it for the real window; tests use a recording fake.
namespace vc::platform {

// RGBA, each component 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// A rectangle of texture coordinates, 0..1 across the texture.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    friend bool operator==(const UvRect&, const UvRect&) = default;
};

// A texture owned by the canvas; 0 is never a valid id.
struct TextureId {
    std::uint32_t value = 0;
    friend bool operator==(const TextureId&, const TextureId&) = default;
};

struct MaterialId {
    std::uint32_t value = 0;
    friend bool operator==(const MaterialId&, const MaterialId&) = default;
};

enum class TextureFilter : std::uint8_t { Linear, Nearest };

// A finished frame read back from the drawable: RGBA8, bottom row first, in physical pixels.
// An axis-aligned rectangle in logical pixels.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct ReadBack {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> rgba;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Fills the whole drawable with one colour (no blending).
    virtual void clear(Color color) = 0;

    virtual void fill_rect(float x, float y, float w, float h, Color color) = 0;
    virtual void fill_triangle(Vec2 a, Vec2 b, Vec2 c, Color color) = 0;
    virtual void fill_circle(float cx, float cy, float radius, Color color) = 0;
    virtual void line(float x1, float y1, float x2, float y2, float thickness, Color color) = 0;
    // Limits all drawing that follows to the rectangle, or lifts the limit; each frame starts without one. The
    // clear ignores it.
    virtual void set_clip(std::optional<Rect> clip) = 0;

    // Draws the uv part of a texture into the rectangle, each texel multiplied by the colour.
    virtual void textured_quad(TextureId texture, float x, float y, float w, float h, UvRect uv, Color color) = 0;

    // A texture from RGBA8 pixels (rows top first, 4 x width x height bytes); nothing on a size mismatch.
    virtual std::optional<TextureId> create_texture(std::uint32_t width, std::uint32_t height,
                                                    std::span<const std::uint8_t> rgba,
                                                    TextureFilter filter = TextureFilter::Linear) = 0;
    // Replaces a rectangle of a texture's pixels (rows top first).
    virtual void update_texture(TextureId texture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                std::uint32_t height, std::span<const std::uint8_t> rgba) = 0;
    virtual void destroy_texture(TextureId texture) = 0;

    // The window material: colour blends source-alpha over, alpha adds one and one minus source alpha, so the frame
    // buffer's alpha becomes the coverage of what was drawn and the compositor shows the window transparently.
    // Nothing when the shader pipeline cannot be made.
    virtual std::optional<MaterialId> create_coverage_material() = 0;
    // Draws with the material from now on; nothing selects the default source-alpha-over blending again.
    virtual void use_material(std::optional<MaterialId> material) = 0;

    // Draws everything batched so far.
    virtual void flush() = 0;

    // The frame drawn so far (flushed first), before it is presented.
    virtual ReadBack read_back() = 0;
};

}  // namespace vc::platform
