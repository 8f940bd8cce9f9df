/*
 * Turns shapes given in logical pixels into batched OpenGL draws. One program, one vertex array
 * with its two buffers and a white texture are set up by build; begin_frame rebinds them and must
 * run before a frame's drawing. Shape calls queue vertices and indices in batcher_, which hands
 * them to draw_batch together with the texture and material they were queued under. Clearing,
 * clipping, reading back, and changing or deleting a queued texture flush first, so that GL sees
 * the work in call order. Callers hold texture ids that textures_ maps to GL names, and material
 * ids that index materials_.
 */
#include "platform/gl/gl_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace vc::platform::gl {
namespace {

// The locations 0, 1 and 2 are repeated as plain numbers in build, and the uniforms are looked up
// there by name, so a change here needs the same change there.
constexpr const char* vertex_shader_source = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* fragment_shader_source = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = v_color * texture(u_texture, v_uv);
}
)";

// Two triangles that share the diagonal from corner 0 to corner 2. Corners must therefore go
// around the quad in order, not row by row.
constexpr std::uint16_t quad_indices[] = {0, 1, 2, 0, 2, 3};

}  // namespace

// The callback given to batcher_ captures this, so the canvas has to stay at one address for its
// whole life; the heap allocation in create provides that.
GlCanvas::GlCanvas(const GlFunctions& gl)
    : gl_(gl),
      // Source-alpha over in all four channels; the coverage material differs in the alpha channel only.
      materials_{{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
      batcher_([this](const DrawState& state, std::span<const Vertex> vertices,
                      std::span<const std::uint16_t> indices) { draw_batch(state, vertices, indices); }) {}

std::expected<std::unique_ptr<GlCanvas>, std::string> GlCanvas::create(const GlLoader& loader) {
    GlFunctions gl;
    if (!load_gl_functions(loader, gl)) return std::unexpected("OpenGL 3.3 entry points");
    // Plain new, because the constructor is private and make_unique could not reach it.
    std::unique_ptr<GlCanvas> canvas(new GlCanvas(gl));
    // On failure the unique_ptr destroys the half-built canvas. The destructor skips names that
    // are still 0, so build may stop at any step without cleaning up itself.
    if (auto built = canvas->build(); !built) return std::unexpected(built.error());
    return canvas;
}

std::expected<void, std::string> GlCanvas::build() {
    // Gives the shader name, or 0 after deleting a shader that failed to compile; GL never uses 0
    // for a real shader.
    const auto compile = [this](GLenum type, const char* source) {
        const GLuint shader = gl_.CreateShader(type);
        gl_.ShaderSource(shader, 1, &source, nullptr);
        gl_.CompileShader(shader);
        GLint ok = 0;
        gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok) return shader;
        gl_.DeleteShader(shader);
        return GLuint{0};
    };
    const GLuint vertex_shader = compile(GL_VERTEX_SHADER, vertex_shader_source);
    const GLuint fragment_shader = compile(GL_FRAGMENT_SHADER, fragment_shader_source);
    if (vertex_shader != 0 && fragment_shader != 0) {
        program_ = gl_.CreateProgram();
        gl_.AttachShader(program_, vertex_shader);
        gl_.AttachShader(program_, fragment_shader);
        gl_.LinkProgram(program_);
    }
    // An attached shader is only marked for deletion and lives on until the program goes, so both
    // can be released here whether or not linking worked.
    if (vertex_shader != 0) gl_.DeleteShader(vertex_shader);
    if (fragment_shader != 0) gl_.DeleteShader(fragment_shader);
    // Stays 0 when a shader failed and no program was made, so one test covers compile and link
    // errors alike.
    GLint linked = 0;
    if (program_ != 0) gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) return std::unexpected("shader program");

    projection_location_ = gl_.GetUniformLocation(program_, "u_projection");
    // Uniform1i writes to the program in use, so the program must be bound first. The 0 is the
    // texture unit that begin_frame selects with GL_TEXTURE0.
    gl_.UseProgram(program_);
    gl_.Uniform1i(gl_.GetUniformLocation(program_, "u_texture"), 0);

    gl_.GenVertexArrays(1, &vertex_array_);
    gl_.GenBuffers(1, &vertex_buffer_);
    gl_.GenBuffers(1, &index_buffer_);
    // The vertex array records the index buffer binding and the attribute layout, so it has to be
    // bound before both are set. It does not record the GL_ARRAY_BUFFER binding, which is why
    // begin_frame binds the vertex buffer again.
    gl_.BindVertexArray(vertex_array_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    gl_.EnableVertexAttribArray(2);
    // Normalized, so the shader gets each colour byte as 0 to 1: 255 arrives as 1.0.
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, rgba)));

    // Must come before the white texture is made: upload refuses sizes above this limit, and at
    // its initial 0 even a 1x1 image would fail.
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    gl_.GetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    gl_.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // The smallest of the three limits counts. Viewport limits of 16384 by 16384 with a
    // renderbuffer limit of 8192 give 8192.
    max_drawable_edge_ = static_cast<std::uint32_t>(std::max(0, std::min({viewport[0], viewport[1], renderbuffer})));
    constexpr std::uint8_t white_pixel[] = {255, 255, 255, 255};
    const auto white = upload(1, 1, white_pixel, TextureFilter::Nearest);
    if (!white) return std::unexpected("white texture");
    // Kept outside textures_, so no TextureId refers to it and destroy_texture cannot remove it.
    white_ = white->name;
    return {};
}

GlCanvas::~GlCanvas() {
    for (const auto& [id, texture] : textures_) gl_.DeleteTextures(1, &texture.name);
    if (white_ != 0) gl_.DeleteTextures(1, &white_);
    if (index_buffer_ != 0) gl_.DeleteBuffers(1, &index_buffer_);
    if (vertex_buffer_ != 0) gl_.DeleteBuffers(1, &vertex_buffer_);
    if (vertex_array_ != 0) gl_.DeleteVertexArrays(1, &vertex_array_);
    if (program_ != 0) gl_.DeleteProgram(program_);
}

void GlCanvas::begin_frame(std::uint32_t drawable_width, std::uint32_t drawable_height, float scale) {
    // Shapes left over from the previous frame are drawn while its viewport, projection and clip
    // still apply.
    batcher_.flush();
    drawable_width_ = drawable_width;
    drawable_height_ = drawable_height;
    // Zero, negative and NaN scales fall back to 1, since the projection divides by this value.
    scale_ = scale > 0 ? scale : 1.0f;
    gl_.Viewport(0, 0, static_cast<GLsizei>(drawable_width), static_cast<GLsizei>(drawable_height));
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_SCISSOR_TEST);
    clip_.reset();
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendEquation(GL_FUNC_ADD);
    gl_.UseProgram(program_);
    // A drawable 1920 pixels wide at scale 1.5 spans 1280 logical units.
    const auto projection =
        ortho_projection(static_cast<float>(drawable_width) / scale_, static_cast<float>(drawable_height) / scale_);
    gl_.UniformMatrix4fv(projection_location_, 1, GL_FALSE, projection.data());
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindVertexArray(vertex_array_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    material_ = 0;
    // Set without comparing to applied_material_, because other code using the context may have
    // changed the blending since the last frame.
    apply_blend(0);
}

// The index must be below materials_.size(); use_material guarantees this for the shapes queued
// here. Recording it lets draw_batch skip redundant state changes.
void GlCanvas::apply_blend(std::uint32_t material) {
    const Blend& blend = materials_[material];
    gl_.BlendFuncSeparate(blend.src_rgb, blend.dst_rgb, blend.src_alpha, blend.dst_alpha);
    applied_material_ = material;
}

void GlCanvas::draw_batch(const DrawState& state, std::span<const Vertex> vertices,
                          std::span<const std::uint16_t> indices) {
    // The material comes from the batch, not from material_, which may have changed since these
    // shapes were queued.
    if (state.material != applied_material_) apply_blend(state.material);
    gl_.BindTexture(GL_TEXTURE_2D, state.texture);
    // Fresh storage each time, so the driver need not wait for the previous draw to finish with the old one.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                   GL_STREAM_DRAW);
    // With an index buffer bound, the null pointer means offset 0 into that buffer.
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

void GlCanvas::clear(Color color) {
    // Without the flush, shapes queued before the clear would be drawn after it and show on top.
    batcher_.flush();
    // GL restricts a clear to the scissor box, so the clip is lifted for a moment to cover the
    // whole drawable. Its rectangle stays set in GL and needs only enabling again.
    if (clip_) gl_.Disable(GL_SCISSOR_TEST);
    gl_.ClearColor(color.r, color.g, color.b, color.a);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    if (clip_) gl_.Enable(GL_SCISSOR_TEST);
}

void GlCanvas::set_clip(std::optional<Rect> clip) {
    // The scissor applies at draw time, so queued shapes must go out under the clip they were
    // added with.
    batcher_.flush();
    clip_ = clip;
    if (!clip) {
        gl_.Disable(GL_SCISSOR_TEST);
        return;
    }
    // Whole physical pixels that the rectangle touches; GL counts rows from the bottom.
    const auto edge = [&](float v) { return static_cast<GLint>(std::floor(v * scale_)); };
    const auto far_edge = [&](float v) { return static_cast<GLint>(std::ceil(v * scale_)); };
    const GLint left = edge(clip->x), right = far_edge(clip->x + clip->w);
    const GLint top = edge(clip->y), bottom = far_edge(clip->y + clip->h);
    gl_.Enable(GL_SCISSOR_TEST);
    // At scale 1.5, y = 1 and h = 3 give top = floor(1.5) = 1 and bottom = ceil(6) = 6. In a
    // drawable 100 pixels high the box starts at row 94 and is 5 rows high. The max keeps negative
    // sizes away from GL, which rejects them.
    gl_.Scissor(left, static_cast<GLint>(drawable_height_) - bottom, std::max(right - left, 0),
                std::max(bottom - top, 0));
}

// Corner 0 takes (u0, v0) and corner 2 takes (u1, v1), so the corners are expected as top left,
// top right, bottom right, bottom left for an upright image.
void GlCanvas::add_quad(GLuint texture, const std::array<Vec2, 4>& corners, UvRect uv, Color color) {
    const auto rgba = color_bytes(color);
    const Vertex vertices[] = {
        {corners[0].x, corners[0].y, uv.u0, uv.v0, rgba},
        {corners[1].x, corners[1].y, uv.u1, uv.v0, rgba},
        {corners[2].x, corners[2].y, uv.u1, uv.v1, rgba},
        {corners[3].x, corners[3].y, uv.u0, uv.v1, rgba},
    };
    batcher_.add({texture, material_}, vertices, quad_indices);
}

void GlCanvas::fill_rect(float x, float y, float w, float h, Color color) {
    // The texture coordinates do not matter here: every point of the clamped 1x1 texture is white.
    add_quad(white_, {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}}, {}, color);
}

void GlCanvas::fill_triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    const auto rgba = color_bytes(color);
    const Vertex vertices[] = {{a.x, a.y, 0, 0, rgba}, {b.x, b.y, 0, 0, rgba}, {c.x, c.y, 0, 0, rgba}};
    constexpr std::uint16_t indices[] = {0, 1, 2};
    batcher_.add({white_, material_}, vertices, indices);
}

void GlCanvas::fill_circle(float cx, float cy, float radius, Color color) {
    // Written as a negation so that a NaN radius is dropped too.
    if (!(radius > 0)) return;
    const auto rgba = color_bytes(color);
    // The count depends on the radius in physical pixels, so circles stay equally smooth at higher
    // display scales.
    const std::uint32_t segments = circle_segments(radius * scale_);
    scratch_vertices_.clear();
    scratch_indices_.clear();
    scratch_vertices_.push_back({cx, cy, 0, 0, rgba});
    for (std::uint32_t i = 0; i < segments; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / segments;
        scratch_vertices_.push_back({cx + radius * static_cast<float>(std::cos(angle)),
                                     cy + radius * static_cast<float>(std::sin(angle)), 0, 0, rgba});
        scratch_indices_.push_back(0);
        scratch_indices_.push_back(static_cast<std::uint16_t>(1 + i));
        // The modulo closes the fan. With 4 segments the rim vertices are 1 to 4, and the last
        // triangle is 0, 4, 1.
        scratch_indices_.push_back(static_cast<std::uint16_t>(1 + (i + 1) % segments));
    }
    batcher_.add({white_, material_}, scratch_vertices_, scratch_indices_);
}

void GlCanvas::line(float x1, float y1, float x2, float y2, float thickness, Color color) {
    // Nothing is drawn when line_corners gives no corners.
    if (const auto corners = line_corners({x1, y1}, {x2, y2}, thickness)) add_quad(white_, *corners, {}, color);
}

void GlCanvas::textured_quad(TextureId texture, float x, float y, float w, float h, UvRect uv, Color color) {
    const auto found = textures_.find(texture.value);
    if (found == textures_.end()) return;
    add_quad(found->second.name, {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}}, uv, color);
}

std::optional<GlCanvas::Texture> GlCanvas::upload(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgba, TextureFilter filter) {
    const auto limit = static_cast<std::uint32_t>(std::max(max_texture_size_, 0));
    // The limit is checked before any GL call, so a refused image leaves no texture name behind.
    if (width == 0 || height == 0 || width > limit || height > limit) return std::nullopt;
    // Tightly packed RGBA is required, since TexImage2D reads by the dimensions and not by the
    // span: 2 by 3 pixels need exactly 24 bytes. Starting from size_t keeps the product out of
    // 32-bit arithmetic on 64-bit targets.
    if (rgba.size() != std::size_t{4} * width * height) return std::nullopt;
    Texture texture{0, width, height};
    gl_.GenTextures(1, &texture.name);
    if (texture.name == 0) return std::nullopt;
    // This replaces the current texture binding, which is harmless because draw_batch binds its
    // own texture for each batch.
    gl_.BindTexture(GL_TEXTURE_2D, texture.name);
    const GLint sampling = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, rgba.data());
    return texture;
}

std::optional<TextureId> GlCanvas::create_texture(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgba, TextureFilter filter) {
    const auto texture = upload(width, height, rgba, filter);
    if (!texture) return std::nullopt;
    // Ids come from a counter rather than from GL, which may reuse a deleted name. A stale id thus
    // finds nothing instead of another image.
    const TextureId id{next_texture_id_++};
    textures_.emplace(id.value, *texture);
    return id;
}

void GlCanvas::update_texture(TextureId texture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                              std::uint32_t height, std::span<const std::uint8_t> rgba) {
    const auto found = textures_.find(texture.value);
    if (found == textures_.end() || width == 0 || height == 0) return;
    const Texture& target = found->second;
    // Added in 64 bits, because x = 0xFFFFFFFF with width 1 would wrap to 0 in 32 bits and pass.
    if (std::uint64_t{x} + width > target.width || std::uint64_t{y} + height > target.height) return;
    if (rgba.size() != std::size_t{4} * width * height) return;
    // Shapes already queued must still see the old pixels.
    if (batcher_.pending_texture(target.name)) batcher_.flush();
    gl_.BindTexture(GL_TEXTURE_2D, target.name);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                      static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void GlCanvas::destroy_texture(TextureId texture) {
    const auto found = textures_.find(texture.value);
    if (found == textures_.end()) return;
    // Queued shapes refer to the texture by its GL name, so they must be drawn before that name is
    // deleted.
    if (batcher_.pending_texture(found->second.name)) batcher_.flush();
    gl_.DeleteTextures(1, &found->second.name);
    textures_.erase(found);
}

std::optional<MaterialId> GlCanvas::create_coverage_material() {
    // The shader is the shared one; a material is only its blending, and there is one of this kind.
    if (materials_.size() == 1) {
        // Only the alpha factors differ. Drawing alpha 0.5 onto alpha 1 gives 0.5 * 0.5 + 1 * 0.5
        // = 0.75 with the default blending, but 0.5 + 1 * 0.5 = 1 here, so an opaque target stays
        // opaque.
        materials_.push_back({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    }
    return MaterialId{1};
}

void GlCanvas::use_material(std::optional<MaterialId> material) {
    // No material, or an id not created yet, selects the default. Batches carry the material, so
    // shapes already queued keep theirs.
    material_ = material && material->value < materials_.size() ? material->value : 0;
}

void GlCanvas::flush() { batcher_.flush(); }

ReadBack GlCanvas::read_back() {
    batcher_.flush();
    ReadBack frame;
    // The sizes are 16-bit, so a larger drawable is cut to 65535 instead of wrapping around.
    frame.width = static_cast<std::uint16_t>(std::min<std::uint32_t>(drawable_width_, 0xFFFF));
    frame.height = static_cast<std::uint16_t>(std::min<std::uint32_t>(drawable_height_, 0xFFFF));
    frame.rgba.resize(std::size_t{4} * frame.width * frame.height);
    if (frame.rgba.empty()) return frame;
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the back buffer, whose contents are undefined after a swap, so the frame must be read
    // before it is presented. ReadPixels delivers the bottom row first.
    gl_.ReadBuffer(GL_BACK);
    gl_.ReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    return frame;
}

}  // namespace vc::platform::gl
