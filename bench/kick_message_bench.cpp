/*
 * Measures how Kick chat messages are read, once from the raw Pusher frame and once from data
 * parsed beforehand, so the difference between the two shows what reading the frame costs. Both
 * benchmarks draw on the same generated frames, which depend only on the index and so are the same
 * on every run. The frames are built before timing starts.
 */
#include "net/kick/kick_message.h"
#include "net/kick/pusher.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace vc;

// 256 chat message events as a busy Kick chatroom sends them: a Pusher frame whose data is the message as JSON
// text, with sender identities, badge lists, colours, emote tokens (some after multi-byte text) and the usual
// fields the builder skips.
std::vector<std::string> chat_frames() {
    const char* badges[] = {
        "[]", R"([{"type":"subscriber","text":"Subscriber","count":6}])",
        R"([{"type":"moderator","text":"Moderator"},{"type":"subscriber","text":"Subscriber","count":24}])",
        R"([{"type":"vip","text":"VIP"}])", R"([{"type":"broadcaster","text":"Broadcaster"}])",
        R"([{"type":"founder","text":"Founder"},{"type":"sub_gifter","text":"Sub Gifter","count":50}])"};
    const char* colours[] = {"#1E90FF", "#FF4500", "#9ACD32", "#DAA520", "#E9113C"};
    // Most tokens carry a numeric id; the last text has letters there, so the builder meets an
    // ill-formed token too. With 6 badge lists, 5 colours and 8 texts, a combination comes back
    // after 120 frames.
    const char* texts[] = {
        "[emote:37226:KEKW] that was close [emote:37226:KEKW]",
        "what a play, clip it",
        "Grüße aus Köln [emote:39261:kickSip]",
        "gg wp everyone, see you tomorrow",
        "Привет всем [emote:37230:POLICE] [emote:37230:POLICE]",
        "is this the new patch? the map looks different",
        "[emote:1730762:emojiAngry][emote:1730762:emojiAngry][emote:1730762:emojiAngry]",
        "look at [emote:abc:broken] this",
    };
    std::vector<std::string> frames;
    for (std::uint32_t i = 0; i < 256; ++i) {
        const std::string name = (i % 3 == 0 ? "V" : "Viewer_") + std::to_string(i * 7919 % 10007);
        // Parsed afresh for each frame, so no field of the previous message carries over.
        nlohmann::json data = nlohmann::json::parse(
            R"({"chatroom_id":678,"type":"message","created_at":"2025-01-05T18:04:11+00:00","metadata":null})");
        // The product wraps at 32 bits, and as the factor is odd the ids still differ: i = 1 gives
        // 2654435761, i = 2 gives 1013904226.
        data["id"] = "9c1e" + std::to_string(i * 2654435761u) + "-a1b2-4c3d-9e8f";
        data["content"] = texts[i % std::size(texts)];
        // Indexing a missing key creates it, so sender, and identity below, become objects on
        // first assignment.
        data["sender"]["id"] = 100000 + i;
        data["sender"]["username"] = name;
        data["sender"]["slug"] = "viewer-" + std::to_string(i);
        data["sender"]["identity"]["color"] = colours[i % std::size(colours)];
        // Parsed so that the badges go in as an array; assigning the text itself would store one
        // JSON string.
        data["sender"]["identity"]["badges"] = nlohmann::json::parse(badges[i % std::size(badges)]);
        nlohmann::json frame;
        frame["event"] = R"(App\Events\ChatMessageEvent)";
        // Dumped here and again with the frame, so the inner quotes end up escaped: {"id":"x"}
        // travels as "{\"id\":\"x\"}". The reader therefore has two layers of JSON to parse.
        frame["data"] = data.dump();
        frame["channel"] = "chatrooms.678.v2";
        frames.push_back(frame.dump());
    }
    return frames;
}

// The whole way a chat frame takes: the frame, its data text, then the message.
void kick_read_frame_and_build(benchmark::State& state) {
    const std::vector<std::string> frames = chat_frames();
    std::size_t bytes = 0;
    for (const std::string& frame : frames) bytes += frame.size();
    for (auto _ : state) {
        for (const std::string& frame : frames) {
            std::optional<net::kick::PusherEvent> event = net::kick::read_pusher_event(frame);
            // The event is dereferenced untested, so chat_frames has to build frames that
            // read_pusher_event accepts.
            auto message = net::kick::parse_kick_message(event->data, "https://files.kick.com");
            benchmark::DoNotOptimize(message);
        }
    }
    // One item is one frame, which makes the rate comparable with that of the builder alone.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(kick_read_frame_and_build)->Name("KickMessage/read_frame_and_build");

// The builder alone on data already parsed.
void kick_build_message(benchmark::State& state) {
    std::vector<nlohmann::json> data;
    // The event is a temporary that ends with this statement, so its data is copied into the
    // vector. Parsing here keeps it out of the timed loop.
    for (const std::string& frame : chat_frames()) data.push_back(net::kick::read_pusher_event(frame)->data);
    for (auto _ : state) {
        for (const nlohmann::json& one : data) {
            auto message = net::kick::parse_kick_message(one, "https://files.kick.com");
            benchmark::DoNotOptimize(message);
        }
    }
    // No byte rate is set, since this loop starts from parsed values and reads no text.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(kick_build_message)->Name("KickMessage/build");

}  // namespace
