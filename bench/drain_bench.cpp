/*
 * Times chat::drain_events on a batch of queued Twitch messages. Settings, emote lists and a
 * running source are prepared first, then two batches warm the app up, and each pass refills the
 * channel with the clock stopped before the timed drain. Each event carries the generation that
 * start_source returned, which ties it to that source.
 */
#include "app/app.h"
#include "chat/drain.h"
#include "null_canvas.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace vc;

// The two warm-up batches make 800 messages against a limit of 500, which leaves room for lines
// that may be filtered out. A smaller value has to keep that margin.
constexpr int kEvents = 400;

std::vector<net::EmoteDef> emote_list(const std::string& prefix, int count) {
    std::vector<net::EmoteDef> list;
    for (int i = 0; i < count; ++i) {
        // Prefix "Chan" and i = 3 give the name Chan3, which has to match the words chat_lines
        // writes. The last flag is set for 0, 50, 100 and so on.
        list.push_back({prefix + std::to_string(i), "https://cdn/" + prefix + "/" + std::to_string(i), i % 50 == 0});
    }
    return list;
}

// A busy Twitch chat: every line names three emotes of the services' lists among ordinary words; some lines
// come from bots, commands or blocked users, some mention the channel.
std::vector<net::ChatMessage> chat_lines() {
    std::vector<net::ChatMessage> lines;
    for (int i = 0; i < kEvents; ++i) {
        net::ChatMessage m;
        m.id = "id-" + std::to_string(i);
        m.login = i % 40 == 0 ? "nightbot" : i % 53 == 0 ? "troll" : "viewer_" + std::to_string(i % 97);
        m.name = m.login;
        m.badges = {net::BadgeKind::Subscriber};
        // The numbers stay below the list sizes (30 of 1000 and of 200, 7 of 100), so each emote
        // word exists. Only 67 different emotes are ever named, few enough for one batch to
        // mention them all.
        const std::string n = std::to_string(i % 30);
        std::string text = i % 31 == 0 ? "!uptime " : "";
        text += "that was close Global" + n + " GG somechannel Chan" + n + " again Shared" + std::to_string(i % 7) +
                " lol what a play";
        m.parts = {net::TextPart{std::move(text)}};
        m.colour = net::Rgba{0.2f, 0.6f, 1.0f, 1.0f};
        m.platform = net::kPlatformTwitch;
        lines.push_back(std::move(m));
    }
    return lines;
}

void drain_400_chat_events_into_a_full_list(benchmark::State& state) {
    bench::NullCanvas canvas;
    app::App app;
    auto [tx, rx] = net::Channel<net::ChatEvent>::make();
    app.event_tx.emplace(std::move(tx));
    app.event_rx.emplace(std::move(rx));
    app.settings.max_messages = 500;
    app.settings.twitch_channel = app.running_twitch_channel = "somechannel";
    app.settings.blocked_users = {"troll", "spammer"};
    // "play" ends every line, while the other two words occur in none, so both hits and misses are
    // searched for.
    app.settings.highlight_words = {"clutch", "giveaway", "play"};
    app.emotes.replace(net::EmoteScope::Global, net::EmoteProvider::SevenTv, emote_list("Global", 1000));
    app.emotes.replace(net::EmoteScope::Global, net::EmoteProvider::BetterTtv, emote_list("Shared", 100));
    app.emotes.replace(net::EmoteScope::TwitchChannel, net::EmoteProvider::FrankerFaceZ, emote_list("Chan", 200));
    const std::uint64_t generation = app.sources.start_source(net::ChatSource::Twitch).generation;
    const std::vector<net::ChatMessage> lines = chat_lines();

    auto send_all = [&] {
        // Each send copies the line, so the same lines serve every pass.
        for (const net::ChatMessage& line : lines) (void)app.event_tx->send({net::event::Message{line}, generation});
    };
    // The list is full before timing starts, and every emote has been requested once.
    send_all();
    send_all();
    chat::drain_events(app, canvas);
    chat::drain_events(app, canvas);

    for (auto _ : state) {
        state.PauseTiming();
        send_all();
        state.ResumeTiming();
        benchmark::DoNotOptimize(chat::drain_events(app, canvas));
    }
    // Counts the messages sent, including those from bots or blocked users.
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.counters["list"] = static_cast<double>(app.messages.size());
}
BENCHMARK(drain_400_chat_events_into_a_full_list)->Unit(benchmark::kMicrosecond);

}  // namespace
