/*
 * Implements the canvas interface with calls that return at once, keeping a texture counter as its
 * only state. Creating a texture succeeds every time, so calling code goes on as if the upload had
 * worked, while a coverage material is refused.
 */
#pragma once

#include "platform/canvas.h"

// A canvas that draws nothing and hands out fresh texture ids: what the benchmarks measure is the program's own
// work, not the GPU's.
namespace vc::bench {

// Left open for derivation: BatchingCanvas overrides the calls that yield vertices and inherits
// the rest.
class NullCanvas : public platform::Canvas {
public:
    void clear(platform::Color) override {}
    void set_clip(std::optional<platform::Rect>) override {}
    void fill_rect(float, float, float, float, platform::Color) override {}
    void fill_triangle(platform::Vec2, platform::Vec2, platform::Vec2, platform::Color) override {}
    void fill_circle(float, float, float, platform::Color) override {}
    void line(float, float, float, float, float, platform::Color) override {}
    void textured_quad(platform::TextureId, float, float, float, float, platform::UvRect, platform::Color) override {}
    std::optional<platform::TextureId> create_texture(std::uint32_t, std::uint32_t, std::span<const std::uint8_t>,
                                                      platform::TextureFilter) override {
        // Counts up before use, so the first id is 1 and 0 stays free for untextured shapes. Size
        // and pixels are ignored, so a mismatch between them goes unnoticed.
        return platform::TextureId{++next_texture_};
    }
    void update_texture(platform::TextureId, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::span<const std::uint8_t>) override {}
    // Destroyed ids are not handed out again, since the counter only rises.
    void destroy_texture(platform::TextureId) override {}
    // An empty result tells the caller there is no such material, so callers have to manage
    // without one.
    std::optional<platform::MaterialId> create_coverage_material() override { return std::nullopt; }
    void use_material(std::optional<platform::MaterialId>) override {}
    void flush() override {}
    platform::ReadBack read_back() override { return {}; }

private:
    std::uint32_t next_texture_ = 0;
};

}  // namespace vc::bench
