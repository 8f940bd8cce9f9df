/*
 * Measures parsing Twitch IRC lines and classifying the result, as one combined cost. The lines
 * are built once before timing from fixed tables and the line's index, so every run works on the
 * same input. One iteration walks the whole set, and the totals are reported as items and bytes.
 */
#include "net/twitch/irc_classify.h"
#include "net/twitch/irc_line.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vc;

// 256 tagged PRIVMSG lines of 150 to 300 bytes as a busy channel sends them: badge sets, colours, emote ranges
// (some after multi-byte text), escaped tag values and the occasional action.
std::vector<std::string> privmsg_lines() {
    // The tables hold 6, 5 and 8 entries and are each indexed by i modulo their size, so a
    // combination comes back only after 120 lines.
    const char* badges[] = {
        "", "subscriber/12", "moderator/1,subscriber/24", "vip/1", "broadcaster/1,subscriber/0", "founder/0,premium/1"};
    const char* colours[] = {"", "#1E90FF", "#FF4500", "#9ACD32", "#DAA520"};
    struct Text {
        const char* text;
        // Ranges count code points, not bytes, and include both ends. In "Grüße aus Köln PogChamp"
        // the emote is 15-22, though its first byte is at offset 18, because three letters before
        // it take two bytes each.
        const char* emotes;
    };
    const Text texts[] = {
        {"Kappa that was close Kappa", "25:0-4,21-25"},
        {"LUL what a play, clip it", "425618:0-2"},
        {"Grüße aus Köln PogChamp", "305954156:15-22"},
        {"gg wp everyone, see you tomorrow", ""},
        {"\001ACTION waves at chat\x01", ""},
        {"Привет всем Kappa Kappa Kappa", "25:12-16,18-22,24-28"},
        {"is this the new patch? the map looks different", ""},
        {"catJAM catJAM", "emotesv2_3f9a2c1b7d6e4f00a1b2c3d4e5f60718:0-5,7-12"},
    };
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < 256; ++i) {
        // 10007 is prime and i stays below it, so the numbers are all different: i = 1 gives
        // viewer_7919, i = 3 gives v3743.
        const std::string nick = (i % 3 == 0 ? "v" : "viewer_") + std::to_string(i * 7919 % 10007);
        const Text& t = texts[i % std::size(texts)];
        char id[40];
        // The text is 8 + 16 + 12 = 36 characters and a terminator, which fits the 40 bytes. The
        // unsigned products may wrap, which is well defined.
        std::snprintf(id, sizeof id, "%08x-a1b2-4c3d-9e8f-%012x", i * 2654435761u, i * 40503u);
        std::string line = "@badges=" + std::string(badges[i % std::size(badges)]) +
                           ";color=" + colours[i % std::size(colours)] + ";display-name=" + nick +
                           ";emotes=" + t.emotes + ";id=" + id + ";room-id=71092938";
        // Must be added before the " :" that ends the tags. By the IRCv3 escapes, \s is a space
        // and \: a semicolon, so the value reads "see you;)".
        if (i % 5 == 0) line += ";reply-parent-msg-body=see\\syou\\:)";
        line += " :" + nick + "!" + nick + "@" + nick + ".tmi.twitch.tv PRIVMSG #somechannel :" + t.text;
        lines.push_back(std::move(line) + "\r\n");
    }
    return lines;
}

void irc_parse_and_classify_privmsg(benchmark::State& state) {
    const std::vector<std::string> lines = privmsg_lines();
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size();
    for (auto _ : state) {
        for (const std::string& line : lines) {
            std::optional<net::twitch::IrcLine> parsed = net::twitch::parse_irc_line(line);
            benchmark::DoNotOptimize(parsed);
            // The result is dereferenced untested, so privmsg_lines may only build lines that the
            // parser accepts.
            net::twitch::IrcOutcome outcome = net::twitch::classify_irc(*parsed);
            benchmark::DoNotOptimize(outcome);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
// Named for the filter that picks out the IRC benchmarks.
BENCHMARK(irc_parse_and_classify_privmsg)->Name("Irc/parse_and_classify_privmsg");

}  // namespace
