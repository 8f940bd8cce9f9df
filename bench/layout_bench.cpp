#include "null_canvas.h"
#include "render/message_layout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace vc;

// 500 messages of chat as it comes: names, badges, words, loaded and pending emotes, an overlay, a long word.
std::vector<net::ChatMessage> mixed_messages() {
    const char* words[] = {"Grüße", "aus",   "Köln,",  "the", "stream", "looks",
                           "great", "today", "Привет", "GG",  "kappa"};
    std::vector<net::ChatMessage> out;
    for (int i = 0; i < 500; ++i) {
        net::ChatMessage m;
        m.name = "Viewer" + std::to_string(i);
        m.platform = static_cast<std::uint8_t>(i % 3);
        if (i % 4 == 0) m.badges = {net::BadgeKind::Moderator, net::BadgeKind::Subscriber};
        m.highlighted = i % 10 == 0;
        std::string line;
        for (int w = 0; w < 4 + i % 17; ++w) line += std::string(words[(i + w) % std::size(words)]) + " ";
        m.parts.push_back(net::TextPart{line});
        if (i % 3 == 0) m.parts.push_back(net::EmotePart{"https://img/wide", "Wide", false});
        if (i % 6 == 0) m.parts.push_back(net::EmotePart{"https://img/pending", "Over", true});
        if (i % 25 == 0) m.parts.push_back(net::TextPart{" " + std::string(120, 'a')});
        out.push_back(std::move(m));
    }
    return out;
}

struct Fixture {
    render::FontSet fonts = render::make_font_set(1.0f);
    bench::NullCanvas canvas;
    chat::ImageCache images;
    render::LayoutParams params{.terms = {"kappa"}, .generation = 1, .font_size = 14};
    std::vector<net::ChatMessage> messages = mixed_messages();

    Fixture() {
        images.add_pending("https://img/pending");
        images.store(
            {"https://img/wide", std::vector<std::uint32_t>{100}, std::vector<std::uint8_t>(56 * 28 * 4), 56, 28, 1},
            0.0, canvas);
    }
    void lay_all(float width) {
        for (net::ChatMessage& m : messages) {
            benchmark::DoNotOptimize(
                &render::ensure_layout(m, width, params, 1.35f, settings::FontChoice::Regular, fonts, images));
        }
    }
};

// Every frame after the first: the cached layouts are only checked.
void layout_500_cached(benchmark::State& state) {
    Fixture f;
    f.lay_all(300);
    for (auto _ : state) f.lay_all(300);
}
BENCHMARK(layout_500_cached);

// A new generation each pass, as after a theme or font change: every message laid out again.
void layout_500_uncached(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        ++f.params.generation;
        f.lay_all(300);
    }
}
BENCHMARK(layout_500_uncached);

}  // namespace
