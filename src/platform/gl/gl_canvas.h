#pragma once

#include "platform/canvas.h"
#include "platform/gl/batch.h"
#include "platform/gl/gl_api.h"

#include <expected>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The Canvas on OpenGL 3.3 core, shared by every shell. One shader draws everything: colour times texture sample,
// untextured shapes sampling a 1x1 white texture. Colours are straight (not premultiplied) alpha.
namespace vc::platform::gl {

class GlCanvas final : public Canvas {
public:
    // Needs the context current; an error naming the step when an entry point is missing or the shaders fail.
    static std::expected<std::unique_ptr<GlCanvas>, std::string> create(const GlLoader& loader);
    // The context must still be current.
    ~GlCanvas() override;
    GlCanvas(const GlCanvas&) = delete;
    GlCanvas& operator=(const GlCanvas&) = delete;

    // The shell calls this before each frame: the drawable's physical size and the display scale set the viewport
    // and the projection in logical pixels, and the default material is active again.
    void begin_frame(std::uint32_t drawable_width, std::uint32_t drawable_height, float scale);

    // The widest and tallest drawable the context can draw into and read back.
    std::uint32_t max_drawable_edge() const { return max_drawable_edge_; }

    void clear(Color color) override;
    void set_clip(std::optional<Rect> clip) override;
    void fill_rect(float x, float y, float w, float h, Color color) override;
    void fill_triangle(Vec2 a, Vec2 b, Vec2 c, Color color) override;
    void fill_circle(float cx, float cy, float radius, Color color) override;
    void line(float x1, float y1, float x2, float y2, float thickness, Color color) override;
    void textured_quad(TextureId texture, float x, float y, float w, float h, UvRect uv, Color color) override;

    std::optional<TextureId> create_texture(std::uint32_t width, std::uint32_t height,
                                            std::span<const std::uint8_t> rgba, TextureFilter filter) override;
    void update_texture(TextureId texture, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                        std::span<const std::uint8_t> rgba) override;
    void destroy_texture(TextureId texture) override;

    std::optional<MaterialId> create_coverage_material() override;
    void use_material(std::optional<MaterialId> material) override;

    void flush() override;
    ReadBack read_back() override;

private:
    struct Blend {
        GLenum src_rgb, dst_rgb, src_alpha, dst_alpha;
    };
    struct Texture {
        GLuint name = 0;
        std::uint32_t width = 0, height = 0;
    };

    explicit GlCanvas(const GlFunctions& gl);
    std::expected<void, std::string> build();
    std::optional<Texture> upload(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba,
                                  TextureFilter filter);
    void draw_batch(const DrawState& state, std::span<const Vertex> vertices, std::span<const std::uint16_t> indices);
    void apply_blend(std::uint32_t material);
    void add_quad(GLuint texture, const std::array<Vec2, 4>& corners, UvRect uv, Color color);

    GlFunctions gl_;
    GLuint program_ = 0, vertex_array_ = 0, vertex_buffer_ = 0, index_buffer_ = 0, white_ = 0;
    GLint projection_location_ = -1;
    GLint max_texture_size_ = 0;
    std::uint32_t max_drawable_edge_ = 0;
    std::vector<Blend> materials_;  // index 0 is the default blending
    std::uint32_t material_ = 0;    // selected for the next shapes
    std::uint32_t applied_material_ = 0;
    std::unordered_map<std::uint32_t, Texture> textures_;
    std::uint32_t next_texture_id_ = 1;
    std::uint32_t drawable_width_ = 0, drawable_height_ = 0;
    float scale_ = 1;
    std::optional<Rect> clip_;
    Batcher batcher_;
    std::vector<Vertex> scratch_vertices_;
    std::vector<std::uint16_t> scratch_indices_;
};

}  // namespace vc::platform::gl
