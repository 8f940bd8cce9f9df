/*
 * Times measuring and wrapping one fixed mixed-script line, with the fonts and the text made
 * before the timed loop.
 */
#include "render/text.h"
#include "unicode/utf8.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A chat line of 200 characters: Latin words with accents and a Cyrillic word, all in the embedded face.
std::string chat_line() {
    std::string line;
    const char* words[] = {"Grüße", "aus", "Köln,", "the", "stream", "looks", "great", "today", "Привет", "GG"};
    // The limit is in bytes: these characters take at most two each in UTF-8, so 400 bytes hold at
    // least 200 characters.
    for (std::size_t i = 0; line.size() < 400; ++i) {
        if (!line.empty()) line += ' ';
        line += words[i % std::size(words)];
    }
    // Cuts at a character boundary, so a two-byte letter is not split.
    line.resize(vc::unicode::prefix_bytes(line, 200));
    return line;
}

void text_width_of_a_chat_line(benchmark::State& state) {
    vc::render::FontSet fonts = vc::render::make_font_set(1.0f);
    const std::string line = chat_line();
    for (auto _ : state) benchmark::DoNotOptimize(vc::render::text_width(fonts, line, vc::render::kSlotRegular, 14));
}
BENCHMARK(text_width_of_a_chat_line);

// Same line and size as the width benchmark, broken at a width of 300.
void wrap_text_of_a_chat_line(benchmark::State& state) {
    vc::render::FontSet fonts = vc::render::make_font_set(1.0f);
    const std::string line = chat_line();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vc::render::wrap_text(fonts, line, vc::render::kSlotRegular, 14, 300));
    }
}
BENCHMARK(wrap_text_of_a_chat_line);

}  // namespace
