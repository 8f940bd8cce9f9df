/*
 * Stands in for a real canvas in tests: each drawing or texture call becomes a small value struct,
 * and a variant of these structs lets one vector keep the order across all kinds. Tests run the
 * code under test, then read the vector directly or pull out one kind with calls_of. Answers to
 * the code under test come from the public fields and a running texture id.
 */
#pragma once

#include "platform/canvas.h"

#include <optional>
#include <variant>
#include <vector>

namespace vc::test {

// A Canvas that draws nothing and records every call in order, for checking what code asked it to draw.
class FakeCanvas : public platform::Canvas {
public:
    // Equality is defaulted here and in the other call structs, so floats are compared exactly: a
    // test that computes its expected position another way needs its own tolerance.
    struct Clear {
        platform::Color color;
        friend bool operator==(const Clear&, const Clear&) = default;
    };
    // An empty clip is recorded as such, so lifting the clip can be told from setting one.
    struct SetClip {
        std::optional<platform::Rect> clip;
        friend bool operator==(const SetClip&, const SetClip&) = default;
    };
    struct FillRect {
        float x, y, w, h;
        platform::Color color;
        friend bool operator==(const FillRect&, const FillRect&) = default;
    };
    struct FillTriangle {
        platform::Vec2 a, b, c;
        platform::Color color;
        friend bool operator==(const FillTriangle&, const FillTriangle&) = default;
    };
    struct FillCircle {
        float cx, cy, radius;
        platform::Color color;
        friend bool operator==(const FillCircle&, const FillCircle&) = default;
    };
    struct Line {
        float x1, y1, x2, y2, thickness;
        platform::Color color;
        friend bool operator==(const Line&, const Line&) = default;
    };
    // One entry a quad. Text arrives as a run of these, which is what find_text searches.
    struct TexturedQuad {
        platform::TextureId texture;
        float x, y, w, h;
        platform::UvRect uv;
        platform::Color color;
        friend bool operator==(const TexturedQuad&, const TexturedQuad&) = default;
    };
    // Also recorded when the size does not match the pixels and no texture is made.
    struct CreateTexture {
        std::uint32_t width, height;
        // An own copy of the pixels, still readable after the caller's buffer has gone.
        std::vector<std::uint8_t> rgba;
        platform::TextureFilter filter;
        friend bool operator==(const CreateTexture&, const CreateTexture&) = default;
    };
    struct UpdateTexture {
        platform::TextureId texture;
        std::uint32_t x, y, width, height;
        std::vector<std::uint8_t> rgba;
        friend bool operator==(const UpdateTexture&, const UpdateTexture&) = default;
    };
    struct DestroyTexture {
        platform::TextureId texture;
        friend bool operator==(const DestroyTexture&, const DestroyTexture&) = default;
    };
    // Without fields, two of these are always equal; what counts is their presence and place in
    // the list.
    struct CreateCoverageMaterial {
        friend bool operator==(const CreateCoverageMaterial&, const CreateCoverageMaterial&) = default;
    };
    struct UseMaterial {
        std::optional<platform::MaterialId> material;
        friend bool operator==(const UseMaterial&, const UseMaterial&) = default;
    };
    struct Flush {
        friend bool operator==(const Flush&, const Flush&) = default;
    };
    // Shares its name with the platform's result type, which is why that one is written with its
    // namespace in this class.
    struct ReadBack {
        friend bool operator==(const ReadBack&, const ReadBack&) = default;
    };
    using Call = std::variant<Clear, SetClip, FillRect, FillTriangle, FillCircle, Line, TexturedQuad, CreateTexture,
                              UpdateTexture, DestroyTexture, CreateCoverageMaterial, UseMaterial, Flush, ReadBack>;

    // What read_back returns.
    platform::ReadBack frame;
    // What create_coverage_material returns.
    std::optional<platform::MaterialId> coverage_material = platform::MaterialId{1};

    // Grows for the life of the canvas, as no method empties it. A test that wants one frame alone
    // clears it before that frame; texture ids carry on counting regardless.
    std::vector<Call> calls;

    // The recorded calls of one kind, in order.
    template <typename T>
    std::vector<T> calls_of() const {
        // Returns copies, so the result stays valid while more calls are recorded. The place among
        // other kinds is lost: for Clear, Line, Clear, asking for Clear gives two entries and no
        // sign of the Line between them. T must be one of the variant's alternatives, or get_if
        // does not compile.
        std::vector<T> found;
        for (const Call& call : calls) {
            if (const T* c = std::get_if<T>(&call)) found.push_back(*c);
        }
        return found;
    }

    void clear(platform::Color color) override;
    void set_clip(std::optional<platform::Rect> clip) override;
    void fill_rect(float x, float y, float w, float h, platform::Color color) override;
    void fill_triangle(platform::Vec2 a, platform::Vec2 b, platform::Vec2 c, platform::Color color) override;
    void fill_circle(float cx, float cy, float radius, platform::Color color) override;
    void line(float x1, float y1, float x2, float y2, float thickness, platform::Color color) override;
    void textured_quad(platform::TextureId texture, float x, float y, float w, float h, platform::UvRect uv,
                       platform::Color color) override;
    // Ids count up from 1.
    std::optional<platform::TextureId> create_texture(
        std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba,
        platform::TextureFilter filter = platform::TextureFilter::Linear) override;
    // Has no result, so the recorded entry is the one trace of an update.
    void update_texture(platform::TextureId texture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                        std::uint32_t height, std::span<const std::uint8_t> rgba) override;
    void destroy_texture(platform::TextureId texture) override;
    std::optional<platform::MaterialId> create_coverage_material() override;
    void use_material(std::optional<platform::MaterialId> material) override;
    void flush() override;
    platform::ReadBack read_back() override;

private:
    // Goes up only when a texture is made and never back down, so an id is not handed out again
    // after destroy_texture and each id in the list means one texture.
    std::uint32_t next_texture_ = 1;
};

}  // namespace vc::test
