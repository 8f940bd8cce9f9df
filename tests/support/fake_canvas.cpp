/*
 * Turns each canvas call into one entry at the end of the shared call list, with its arguments
 * unchanged. Nothing is drawn or validated, apart from the pixel count of a new texture. The calls
 * that must answer do so from the id counter or from fields the test sets beforehand.
 */
#include "support/fake_canvas.h"

namespace vc::test {

void FakeCanvas::clear(platform::Color color) { calls.emplace_back(Clear{color}); }
void FakeCanvas::set_clip(std::optional<platform::Rect> clip) { calls.emplace_back(SetClip{clip}); }

void FakeCanvas::fill_rect(float x, float y, float w, float h, platform::Color color) {
    calls.emplace_back(FillRect{x, y, w, h, color});
}

void FakeCanvas::fill_triangle(platform::Vec2 a, platform::Vec2 b, platform::Vec2 c, platform::Color color) {
    calls.emplace_back(FillTriangle{a, b, c, color});
}

void FakeCanvas::fill_circle(float cx, float cy, float radius, platform::Color color) {
    calls.emplace_back(FillCircle{cx, cy, radius, color});
}

void FakeCanvas::line(float x1, float y1, float x2, float y2, float thickness, platform::Color color) {
    calls.emplace_back(Line{x1, y1, x2, y2, thickness, color});
}

void FakeCanvas::textured_quad(platform::TextureId texture, float x, float y, float w, float h, platform::UvRect uv,
                               platform::Color color) {
    calls.emplace_back(TexturedQuad{texture, x, y, w, h, uv, color});
}

std::optional<platform::TextureId> FakeCanvas::create_texture(std::uint32_t width, std::uint32_t height,
                                                              std::span<const std::uint8_t> rgba,
                                                              platform::TextureFilter filter) {
    // Recorded before the size check, so a refused texture shows in the list too. The pixels are
    // copied because a span does not own them and the caller may reuse its buffer.
    calls.emplace_back(CreateTexture{width, height, {rgba.begin(), rgba.end()}, filter});
    // Four bytes a pixel: 2 by 3 needs exactly 24. Starting from a size_t keeps the product from
    // wrapping at 32 bits where size_t is wider. A refusal uses up no id.
    if (rgba.size() != std::size_t{4} * width * height) return std::nullopt;
    return platform::TextureId{next_texture_++};
}

void FakeCanvas::update_texture(platform::TextureId texture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                std::uint32_t height, std::span<const std::uint8_t> rgba) {
    // Neither the id nor the pixel count is checked here; a test that cares compares the recorded
    // entry.
    calls.emplace_back(UpdateTexture{texture, x, y, width, height, {rgba.begin(), rgba.end()}});
}

void FakeCanvas::destroy_texture(platform::TextureId texture) { calls.emplace_back(DestroyTexture{texture}); }

std::optional<platform::MaterialId> FakeCanvas::create_coverage_material() {
    calls.emplace_back(CreateCoverageMaterial{});
    // A test empties this field beforehand to play a canvas that cannot make the material.
    return coverage_material;
}

void FakeCanvas::use_material(std::optional<platform::MaterialId> material) {
    calls.emplace_back(UseMaterial{material});
}

void FakeCanvas::flush() { calls.emplace_back(Flush{}); }

platform::ReadBack FakeCanvas::read_back() {
    // Inside the class this name means the recorded call, not the platform's result type that the
    // method returns.
    calls.emplace_back(ReadBack{});
    return frame;
}

}  // namespace vc::test
