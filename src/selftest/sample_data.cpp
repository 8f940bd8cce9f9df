/*
 * Produces fixed sample content and puts it into the application along the same path as live chat.
 * Twitch samples are written out as raw IRC lines, the YouTube and Kick ones as JSON; each goes
 * through its platform's parser, has its emote pictures redirected, and is handed to the chat
 * handler. The highlight demo skips the parsers and builds its messages directly, after changing
 * the settings they are meant to be judged by. The sample release is a plain value that touches no
 * application state.
 */
#include "selftest/sample_data.h"

#include "chat/handle_message.h"
#include "chat/image_cache.h"
#include "net/kick/kick_message.h"
#include "net/twitch/irc_classify.h"
#include "net/twitch/irc_line.h"
#include "net/youtube/youtube_item.h"
#include "texts/color.h"
#include "unicode/case.h"
#include "update/update_trust.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace vc::selftest {
namespace {

// One Twitch chat line before it is encoded. All fields but the text become tags of the same
// meaning in irc_text; an empty field still sends its tag, with nothing after the equals sign.
struct SampleLine {
    std::string_view badges;
    std::string_view color;
    std::string_view display_name;
    // Emote id, then the first and last character position in the text, both inclusive. In
    // "25:13-17" the range covers "Kappa", which starts after the 13 characters of "Let's go GG!
    // "; changing the text means recounting it.
    std::string_view emotes;
    std::string_view id;
    std::string_view login;
    std::string_view text;
};

// Broadcaster, moderator with an emote, VIP without a colour, a chat command, a bot and a blocked account: between
// them every badge, the emote path and each filter shows up.
constexpr std::array<SampleLine, 6> kSampleLines{{
    {"broadcaster/1,subscriber/12", "#07A0F8", "VESKORA", "", "s1", "veskora",
     "Willkommen im Stream! Heute wird gezockt."},
    {"moderator/1,subscriber/6", "#3BD97A", "NachtEule", "25:13-17", "s2", "nachteule",
     "Let's go GG! Kappa was für ein Start"},
    {"vip/1", "", "PixelFuchs", "", "s3", "pixelfuchs", "Der neue Look ist richtig clean 🔥"},
    {"", "#FF8A3D", "Zuschauer42", "", "s4", "zuschauer42", "!discord"},
    {"moderator/1", "#5A5A5A", "Nightbot", "", "s5", "nightbot", "Folge dem Kanal für mehr!"},
    {"subscriber/3", "#C084FC", "Spamkonto", "", "s6", "spamkonto", "kauft billige follower"},
}};

// Must equal the login of the last sample line, or that message would no longer be refused as
// coming from a blocked user.
constexpr std::string_view kBlockedSample = "spamkonto";

std::string irc_text(const SampleLine& line) {
    const std::pair<std::string_view, std::string_view> tags[] = {
        {"badges", line.badges}, {"color", line.color}, {"display-name", line.display_name},
        {"emotes", line.emotes}, {"id", line.id},       {"login", line.login},
    };
    std::string out = "@";
    for (const auto& [key, value] : tags) {
        // At this point the text holds just the leading "@" before the first tag, so a separator
        // goes in front of each later tag but not the first.
        if (out.size() > 1) out += ';';
        out.append(key).append("=").append(value);
    }
    const std::string login(line.login);
    out += " :" + login + "!" + login + "@" + login + ".tmi.twitch.tv PRIVMSG #veskora :";
    out += line.text;
    return out;
}

// The JSON library turns a brace list made up of pairs that start with a string into an object, so
// the lists in here are spelled out with json::array to stay arrays.
nlohmann::json youtube_sample() {
    const nlohmann::json run = {{"text", "Grüsse von YouTube! Wie lange läuft der Stream noch?"}};
    return {{"liveChatTextMessageRenderer",
             {{"id", "yt1"},
              {"authorName", {{"simpleText", "@StreamFan"}}},
              {"message", {{"runs", nlohmann::json::array({run})}}},
              {"authorBadges",
               nlohmann::json::array({{{"liveChatAuthorBadgeRenderer",
                                        {{"customThumbnail", {{"thumbnails", nlohmann::json::array()}}}}}}})}}}};
}

// The emote is written inside the text as "[emote:1:logo]", with more words on both sides, so the
// parser has to split the content into text and emote parts.
nlohmann::json kick_sample() {
    return {{"content", "Hallo aus Kick [emote:1:logo] läuft"},
            {"id", "k1"},
            {"sender",
             {{"username", "KickGast"},
              {"slug", "kickgast"},
              {"identity", {{"color", "#53FC18"}, {"badges", nlohmann::json::array({{{"type", "subscriber"}}})}}}}}};
}

// Emote addresses are replaced before the message is handed over, so the handler never sees the
// ones the parser filled in.
void add_sample(app::App& app, net::ChatMessage message) {
    message.parts = localize_sample_emotes(std::move(message.parts));
    (void)chat::handle_chat_message(app, std::move(message));
}

struct DemoMessage {
    std::string_view name;
    std::string_view text;
    std::string_view colour;
};

// The words to highlight and the messages using them, kept together per language because each
// message contains at least one of the words. The first message also mentions the channel name
// that seed_highlight_demo sets.
struct HighlightDemo {
    std::array<std::string_view, 2> words;
    std::array<DemoMessage, 2> messages;
};

constexpr HighlightDemo kGermanDemo{
    {"giveaway", "frage"},
    {{{"NachtEule", "@VESKORA wann ist das nächste Giveaway?", "#3BD97A"},
      {"Pixelpirat", "Frage: welche Maus nutzt du?", "#FF6EC7"}}},
};
constexpr HighlightDemo kEnglishDemo{
    {"giveaway", "question"},
    {{{"NightOwl", "@VESKORA when is the next giveaway?", "#3BD97A"},
      {"PixelPirate", "Question: which mouse do you use?", "#FF6EC7"}}},
};

// Scales the channels from 0..255 to 0..1 with full opacity: "#3BD97A" has red 59, which becomes
// about 0.23. Text that does not parse gives no colour instead of black.
std::optional<net::Rgba> demo_colour(std::string_view hex) {
    const std::optional<texts::Rgb> rgb = texts::parse_hex_color(hex);
    if (!rgb) return std::nullopt;
    return net::Rgba{rgb->r / 255.0f, rgb->g / 255.0f, rgb->b / 255.0f, 1.0f};
}

}  // namespace

// Takes the list by value and edits it in place, so a caller that moves its parts in pays for no
// copy. Parts of other kinds and their order stay as they were.
std::vector<net::MessagePart> localize_sample_emotes(std::vector<net::MessagePart> parts) {
    for (net::MessagePart& part : parts) {
        if (auto* emote = std::get_if<net::EmotePart>(&part)) emote->url = std::string(chat::kLogoKey);
    }
    return parts;
}

SampleCounts add_sample_messages(app::App& app) {
    std::vector<std::string>& blocked = app.settings.blocked_users;
    // The name has to be on the list before the first message is handed over. Looking it up first
    // keeps a second call from adding it twice.
    if (std::ranges::find(blocked, kBlockedSample) == blocked.end()) blocked.emplace_back(kBlockedSample);

    const std::uint64_t length_before = app.messages.size();
    const std::uint64_t filtered_before = app.messages.filtered();
    for (const SampleLine& line : kSampleLines) {
        const std::optional<net::twitch::IrcLine> parsed = net::twitch::parse_irc_line(irc_text(line));
        // A sample that fails to parse or is classified as something other than a message is
        // passed over without an error; it shows up as a lower count in the result.
        if (!parsed) continue;
        net::twitch::IrcOutcome outcome = net::twitch::classify_irc(*parsed);
        if (auto* message = std::get_if<net::twitch::outcome::Message>(&outcome))
            add_sample(app, std::move(message->message));
    }
    if (std::optional<net::ChatMessage> youtube = net::youtube::parse_youtube_item(youtube_sample())) {
        add_sample(app, std::move(*youtube));
    }
    const std::string& kick_files = app.source_endpoints.kick_files;
    if (std::optional<net::ChatMessage> kick = net::kick::parse_kick_message(kick_sample(), kick_files)) {
        add_sample(app, std::move(*kick));
    }
    // Differences to the values taken at the start, so messages that were already in the list are
    // not counted. The eight samples are expected to split into five shown and three filtered.
    return {app.messages.size() - length_before, app.messages.filtered() - filtered_before};
}

// Overwrites the channel and the highlight words in the live settings and does not put them back.
// They are set before the messages are handed over, so the handler already works with them. Any
// language other than "de" gets the English demo.
void seed_highlight_demo(app::App& app) {
    const HighlightDemo& demo = app.settings.language == "de" ? kGermanDemo : kEnglishDemo;
    app.settings.twitch_channel = "veskora";
    app.settings.highlight_words.assign(demo.words.begin(), demo.words.end());
    for (const DemoMessage& sample : demo.messages) {
        net::ChatMessage message;
        message.login = unicode::to_lower(sample.name);
        message.name = std::string(sample.name);
        message.parts.emplace_back(net::TextPart{std::string(sample.text)});
        message.colour = demo_colour(sample.colour);
        message.time = app.frame_time;
        message.platform = net::kPlatformTwitch;
        (void)chat::handle_chat_message(app, std::move(message));
    }
}

// The version appears again in the download name, and the screenshot pages name the same version
// in their dialogs, so a change has to be made in all these places.
update::Release sample_release() {
    update::Release release;
    release.version = "1.3.0";
    release.date = "2027-01-15";
    release.url = std::string(update::UPDATE_BASE) + "/download/VESKORA-Chat-Setup-1.3.0.exe";
    release.size = 4300000;
    release.sha256 = std::string(64, '0');
    release.build = 41;
    release.changelog.de = {"Beispiel: neue Funktion", "Beispiel: Fehler behoben"};
    release.changelog.en = {"Example: new feature", "Example: bug fix"};
    return release;
}

}  // namespace vc::selftest
