/*
 * Times drawing text into a batching canvas: each line is a background rectangle, a bold name and
 * a regular message. Fonts and canvas outlive the passes, so whatever they keep from the first one
 * serves the later ones.
 */
#include "batching_canvas.h"
#include "render/font_set.h"
#include "render/text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Forty chat lines of mixed text: names in bold, messages with accents, Cyrillic and punctuation.
void frame_of_forty_chat_lines(benchmark::State& state) {
    vc::bench::BatchingCanvas canvas;
    vc::render::FontSet fonts = vc::render::make_font_set(1.0f);
    const char* messages[] = {"Grüße aus Köln, the stream looks great today!", "Привет всем, как дела?",
                              "GG WP, that was close – 3:2 …", "Can you show the settings again? 🙂 Danke!"};
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 0; i < 40; ++i) lines.emplace_back("viewer_" + std::to_string(i), messages[i % 4]);
    for (auto _ : state) {
        float y = 20;
        for (const auto& [name, text] : lines) {
            // With y = 20 the background covers 4 to 26 and the next line's starts at 28, which
            // leaves a gap of 2.
            canvas.fill_rect(4, y - 16, 412, 22, {0.03f, 0.035f, 0.045f, 0.72f});
            // The returned width places the message: the name ends at 10 + w and the text starts 6
            // further on.
            const float w = vc::render::draw_runs(canvas, fonts, name, vc::render::kSlotBold, 10, y, 18, {1, 1, 1, 1});
            vc::render::draw_runs(canvas, fonts, text, vc::render::kSlotRegular, 16 + w, y, 18, {1, 1, 1, 1});
            y += 24;
        }
        // Inside the timed loop, so handing on the last batch counts as part of the frame.
        canvas.flush();
    }
    benchmark::DoNotOptimize(canvas.drawn());
}
BENCHMARK(frame_of_forty_chat_lines)->Unit(benchmark::kMicrosecond);

}  // namespace
