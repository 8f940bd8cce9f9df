#include "net/twitch/message_builder.h"

#include "unicode/case.h"
#include "unicode/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vc::net::twitch {

namespace {

constexpr std::string_view kActionStart = "\001ACTION ";
constexpr std::string_view kEmoteUrlStart = "https://static-cdn.jtvnw.net/emoticons/v2/";
constexpr std::string_view kEmoteUrlEnd = "/default/dark/2.0";
constexpr std::string_view kSystemTextSeparator = " \xE2\x80\x94 ";  // blank, em dash, blank

struct EmoteRange {
    std::uint64_t start;
    std::uint64_t end;  // inclusive
    std::string_view id;
};

// Calls `each` for every piece of `text` between separators, empty pieces included.
template <class Each>
void for_each_piece(std::string_view text, char separator, Each each) {
    while (true) {
        const std::size_t at = text.find(separator);
        each(text.substr(0, at));
        if (at == std::string_view::npos) return;
        text.remove_prefix(at + 1);
    }
}

// Unsigned decimal with an optional '+'; nothing for empty text, any other character or more than 64 bits.
std::optional<std::uint64_t> parse_position(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The id goes into the image URL that the image workers fetch, so only the characters of real emote ids
// ("25", "emotesv2_1a2b...") are let through; anything else could reach past the emote path.
bool is_emote_id(std::string_view id) {
    return !id.empty() && std::ranges::all_of(id, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    });
}

// The ranges that fit a text of `count` code points, sorted by start; ranges with the same start keep their
// order in the tag.
std::vector<EmoteRange> read_emote_ranges(std::string_view tag, std::uint64_t count) {
    std::vector<EmoteRange> ranges;
    for_each_piece(tag, '/', [&](std::string_view piece) {
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) return;
        const std::string_view id = piece.substr(0, colon);
        if (!is_emote_id(id)) return;
        for_each_piece(piece.substr(colon + 1), ',', [&](std::string_view range) {
            const std::size_t dash = range.find('-');
            if (dash == std::string_view::npos) return;
            const auto start = parse_position(range.substr(0, dash));
            const auto end = parse_position(range.substr(dash + 1));
            if (start && end && *start <= *end && *end < count) ranges.push_back({*start, *end, id});
        });
    });
    std::ranges::stable_sort(ranges, {}, &EmoteRange::start);
    return ranges;
}

std::vector<MessagePart> build_parts(std::string_view text, std::optional<std::string_view> emotes_tag) {
    std::vector<MessagePart> parts;
    if (text.empty()) return parts;
    if (!emotes_tag || emotes_tag->empty()) {
        parts.push_back(TextPart{std::string(text)});
        return parts;
    }

    // Ranges count code points; boundaries[i] is the byte offset of code point i, the last entry the text's end.
    std::vector<std::size_t> boundaries;
    boundaries.reserve(text.size() + 1);
    for (std::size_t pos = 0; pos < text.size();) {
        boundaries.push_back(pos);
        unicode::decode_next(text, pos);
    }
    boundaries.push_back(text.size());
    const std::size_t count = boundaries.size() - 1;
    const auto slice = [&](std::size_t from, std::size_t to) {
        return std::string(text.substr(boundaries[from], boundaries[to] - boundaries[from]));
    };

    std::size_t cursor = 0;
    for (const EmoteRange& range : read_emote_ranges(*emotes_tag, count)) {
        if (range.start < cursor) continue;  // overlaps an emote already placed
        const auto start = static_cast<std::size_t>(range.start);
        const auto end = static_cast<std::size_t>(range.end);
        if (start > cursor) parts.push_back(TextPart{slice(cursor, start)});
        std::string url;
        url.reserve(kEmoteUrlStart.size() + range.id.size() + kEmoteUrlEnd.size());
        url.append(kEmoteUrlStart).append(range.id).append(kEmoteUrlEnd);
        parts.push_back(EmotePart{std::move(url), slice(start, end + 1), false});
        cursor = end + 1;
    }
    if (cursor < count) parts.push_back(TextPart{slice(cursor, count)});
    return parts;
}

void read_badges(std::string_view tag, std::vector<BadgeKind>& badges) {
    for_each_piece(tag, ',', [&](std::string_view piece) {
        const std::string_view name = piece.substr(0, piece.find('/'));
        if (name == "broadcaster") {
            add_badge(badges, BadgeKind::Broadcaster);
        } else if (name == "moderator") {
            add_badge(badges, BadgeKind::Moderator);
        } else if (name == "vip") {
            add_badge(badges, BadgeKind::Vip);
        } else if (name == "subscriber" || name == "founder") {
            add_badge(badges, BadgeKind::Subscriber);
        }
    });
    sort_badges(badges);
}

// Everything but the system text, from a message text chosen by the caller.
ChatMessage build_message(const IrcLine& line, std::string_view text, bool notice) {
    ChatMessage message;
    if (text.starts_with(kActionStart)) {
        message.action = true;
        text.remove_prefix(kActionStart.size());
        while (!text.empty() && text.back() == '\x01') text.remove_suffix(1);
    }

    const std::optional<std::string_view> login_tag = find_tag(line, "login");
    const std::string_view login =
        login_tag ? *login_tag : std::string_view(line.prefix).substr(0, line.prefix.find('!'));
    const std::optional<std::string_view> display_name = find_tag(line, "display-name");
    message.name = display_name && !display_name->empty() ? *display_name : login;
    if (const auto colour = find_tag(line, "color")) message.colour = colour_from_hex(*colour);
    message.parts = build_parts(text, find_tag(line, "emotes"));
    if (const auto id = find_tag(line, "id")) message.id = *id;
    message.login = unicode::to_lower(login);
    if (const auto badges = find_tag(line, "badges")) read_badges(*badges, message.badges);
    message.notice = notice;
    message.platform = kPlatformTwitch;
    return message;
}

}  // namespace

ChatMessage build_privmsg(const IrcLine& line) {
    const std::string_view text = line.params.empty() ? std::string_view{} : line.params.back();
    return build_message(line, text, false);
}

std::optional<ChatMessage> build_usernotice(const IrcLine& line) {
    // The first parameter is the channel; the user's own words, when there are any, come second.
    const std::string_view text = line.params.size() >= 2 ? std::string_view(line.params.back()) : std::string_view{};
    ChatMessage message = build_message(line, text, true);
    const std::optional<std::string_view> system_text = find_tag(line, "system-msg");
    if (!system_text || system_text->empty()) {
        if (message.parts.empty()) return std::nullopt;
        return message;
    }
    std::string lead(*system_text);
    if (!message.parts.empty()) lead += kSystemTextSeparator;
    message.parts.insert(message.parts.begin(), TextPart{std::move(lead)});
    return message;
}

}  // namespace vc::net::twitch
