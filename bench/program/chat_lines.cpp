/*
 * Builds chat lines purely from a running number, apart from the send time, so a run sends the
 * same sequence each time. The number picks the viewer and the text from two fixed tables and also
 * goes into the message id. Both public functions only choose the text and the emotes tag; one
 * shared builder puts the whole line together.
 */
#include "chat_lines.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace vc::bench {
namespace {

struct Viewer {
    std::string_view login;
    std::string_view display_name;
    std::string_view colour;
    std::string_view badges;
    std::string_view user_id;
};

// One viewer has no badges and another no colour, so some lines carry empty tag values.
constexpr std::array<Viewer, 6> kViewers{{
    {"pixelfox", "PixelFox", "#FF4500", "subscriber/12,premium/1", "40021771"},
    {"quietmoth", "QuietMoth", "#1E90FF", "", "51200394"},
    {"nightowl_77", "NightOwl_77", "#9ACD32", "moderator/1,subscriber/3", "66120018"},
    {"mapleleaf", "MapleLeaf", "", "vip/1", "70331256"},
    {"tinkerwolf", "TinkerWolf", "#DAA520", "subscriber/24", "81245540"},
    {"lunaria", "Lunaria", "#FF69B4", "glhf-pledge/1", "92011873"},
}};

constexpr std::array<std::string_view, 6> kTexts{
    "hi chat",
    "that was a clean play, how did you even see him coming",
    "LUL",
    "does anyone know which settings the streamer uses for the minimap? mine always looks way too small on 1440p",
    "gg",
    "first time catching the stream live, the overlay looks great btw",
};

std::string tagged_line(const std::string& channel, std::uint64_t n, std::string_view text, std::string_view emotes) {
    const Viewer& v = kViewers[n % kViewers.size()];
    const auto sent_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
    char id[40];
    // Yields 36 characters plus the terminator as long as n is below 2^48. For n = 1234 the end
    // reads "a234-0000000004d2", so ids differ from line to line.
    std::snprintf(id, sizeof id, "5e1f0c2a-7b3d-4c9e-a%03llu-%012llx", static_cast<unsigned long long>(n % 1000),
                  static_cast<unsigned long long>(n));
    std::string line = "@badge-info=;badges=";
    line += v.badges;
    line += ";client-nonce=;color=";
    line += v.colour;
    line += ";display-name=";
    line += v.display_name;
    line += ";emotes=";
    line += emotes;
    line += ";first-msg=0;flags=;id=";
    line += id;
    line += ";mod=0;returning-chatter=0;room-id=713936733;subscriber=0;tmi-sent-ts=" + std::to_string(sent_ms);
    line += ";turbo=0;user-id=";
    line += v.user_id;
    line += ";user-type= :";
    line += v.login;
    line += "!";
    line += v.login;
    line += "@";
    line += v.login;
    line += ".tmi.twitch.tv PRIVMSG #" + channel + " :";
    line += text;
    return line;
}

}  // namespace

std::string privmsg_line(const std::string& channel, std::uint64_t n) {
    // Both tables have six entries, so the added n / 6 shifts the texts by one each round. Viewer
    // 0 says text 0 at n = 0 but text 1 at n = 6; without the shift each viewer would repeat one
    // text forever.
    return tagged_line(channel, n, kTexts[(n + n / kViewers.size()) % kTexts.size()], "");
}

std::string emote_privmsg_line(const std::string& channel, std::uint64_t n, const std::string& emote_id,
                               const std::string& emote_name) {
    // The range's end is inclusive: "BenchBlink" has 10 characters and gives "0-9". The name must
    // be non-empty ASCII, since bytes are counted.
    return tagged_line(channel, n, emote_name, emote_id + ":0-" + std::to_string(emote_name.size() - 1));
}

}  // namespace vc::bench
