#include "app/app.h"
#include "app/frame.h"
#include "bench_shell.h"
#include "chat/handle_message.h"
#include "support/chat_messages.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace vc;

// Three frames of 28 x 28, 100 ms each.
net::EmoteStrip animated_strip(std::string url) {
    return {std::move(url), std::vector<std::uint32_t>{100, 100, 100}, std::vector<std::uint8_t>(3 * 28 * 28 * 4, 200),
            28, 28, 3};
}

// One overlay frame with 150 chat lines on screen, 50 of them with an animated emote; every layout is cached after
// the first frame, as in a steady overlay.
void overlay_frame_of_150_lines_with_50_animated_emotes(benchmark::State& state) {
    bench::BenchShell shell;  // tall enough for 150 chat lines, some of them wrapped
    shell.rect.height = 12000;
    app::App app;
    app.run_mode = app::RunMode::Normal;
    app.fonts = render::make_font_set(1.0f);
    app.settings.hide_messages = false;
    app.overlay_active = true;
    const char* texts[] = {"Grüße aus Köln, the stream looks great today!", "Привет всем, как дела?",
                           "GG WP, that was close – 3:2 …", "Can you show the settings again? Danke!"};
    for (int i = 0; i < 150; ++i) {
        std::vector<net::MessagePart> parts{test::text(texts[i % 4])};
        if (i % 3 == 0) {
            const std::string url = "https://img/anim" + std::to_string(i);
            app.images.store(animated_strip(url), 0.0, shell.drawing);
            parts.push_back(test::text(" "));
            parts.push_back(test::emote(url, "Anim"));
        }
        net::ChatMessage message = test::chat_message(std::move(parts), "viewer" + std::to_string(i), "Viewer");
        message.badges = {net::BadgeKind::Subscriber};
        chat::handle_chat_message(app, std::move(message));
    }
    shell.clock = 10.0;
    (void)app::frame(app, shell);  // lays everything out once
    for (auto _ : state) {
        shell.clock += 0.016;
        benchmark::DoNotOptimize(app::frame(app, shell));
    }
    if (app.probes.messages_drawn != 150 || app.animated_drawn != 50) {
        state.SkipWithError(("drew " + std::to_string(app.probes.messages_drawn) + " lines, " + std::to_string(app.animated_drawn) + " animated").c_str());
    }
    state.counters["lines"] = static_cast<double>(app.probes.messages_drawn);
    state.counters["animated"] = static_cast<double>(app.animated_drawn);
}
BENCHMARK(overlay_frame_of_150_lines_with_50_animated_emotes)->Unit(benchmark::kMicrosecond);

}  // namespace
