#include "null_canvas.h"
#include "platform/gl/batch.h"
#include "render/font_set.h"
#include "render/text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Builds the same vertices and draw calls as the window's renderer, without a GPU behind it: what a frame
// costs the UI thread.
class BatchingCanvas final : public vc::bench::NullCanvas {
public:
    BatchingCanvas() : batcher_([this](const auto&, auto vertices, auto) { drawn_ += vertices.size(); }) {}

    void fill_rect(float x, float y, float w, float h, vc::platform::Color color) override {
        quad(0, x, y, w, h, {}, color);
    }
    void textured_quad(vc::platform::TextureId texture, float x, float y, float w, float h, vc::platform::UvRect uv,
                       vc::platform::Color color) override {
        quad(texture.value, x, y, w, h, uv, color);
    }
    void flush() override { batcher_.flush(); }

    std::size_t drawn() const { return drawn_; }

private:
    void quad(std::uint32_t texture, float x, float y, float w, float h, vc::platform::UvRect uv,
              vc::platform::Color color) {
        const auto c = vc::platform::gl::color_bytes(color);
        const vc::platform::gl::Vertex v[4] = {
            {x, y, uv.u0, uv.v0, c}, {x + w, y, uv.u1, uv.v0, c}, {x + w, y + h, uv.u1, uv.v1, c},
            {x, y + h, uv.u0, uv.v1, c}};
        static constexpr std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        batcher_.add({texture, 0}, v, indices);
    }

    vc::platform::gl::Batcher batcher_;
    std::size_t drawn_ = 0;
};

// Forty chat lines of mixed text: names in bold, messages with accents, Cyrillic and punctuation.
void frame_of_forty_chat_lines(benchmark::State& state) {
    BatchingCanvas canvas;
    vc::render::FontSet fonts = vc::render::make_font_set(1.0f);
    const char* messages[] = {"Grüße aus Köln, the stream looks great today!", "Привет всем, как дела?",
                              "GG WP, that was close – 3:2 …", "Can you show the settings again? 🙂 Danke!"};
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 0; i < 40; ++i) lines.emplace_back("viewer_" + std::to_string(i), messages[i % 4]);
    for (auto _ : state) {
        float y = 20;
        for (const auto& [name, text] : lines) {
            canvas.fill_rect(4, y - 16, 412, 22, {0.03f, 0.035f, 0.045f, 0.72f});
            const float w = vc::render::draw_runs(canvas, fonts, name, vc::render::kSlotBold, 10, y, 18, {1, 1, 1, 1});
            vc::render::draw_runs(canvas, fonts, text, vc::render::kSlotRegular, 16 + w, y, 18, {1, 1, 1, 1});
            y += 24;
        }
        canvas.flush();
    }
    benchmark::DoNotOptimize(canvas.drawn());
}
BENCHMARK(frame_of_forty_chat_lines)->Unit(benchmark::kMicrosecond);

}  // namespace
