#include "net/kick/kick_message.h"

#include "net/json_fields.h"
#include "unicode/case.h"

#include <algorithm>
#include <string>

namespace vc::net::kick {

namespace {

constexpr std::string_view kTokenStart = "[emote:";

std::optional<BadgeKind> badge_kind(std::string_view name) {
    if (name == "broadcaster") return BadgeKind::Broadcaster;
    if (name == "moderator") return BadgeKind::Moderator;
    if (name == "vip") return BadgeKind::Vip;
    if (name == "subscriber" || name == "founder" || name == "sub_gifter") return BadgeKind::Subscriber;
    return std::nullopt;
}

std::vector<BadgeKind> read_badges(const nlohmann::json& identity) {
    std::vector<BadgeKind> badges;
    const nlohmann::json& list = member_or_null(identity, "badges");
    if (!list.is_array()) return badges;
    for (const nlohmann::json& badge : list) {
        const std::string* type = string_member(badge, "type");
        if (!type) continue;
        if (const auto kind = badge_kind(*type)) add_badge(badges, *kind);
    }
    sort_badges(badges);
    return badges;
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Text and emote parts. The first token that is unfinished or has no numeric id ends the scan: it and everything
// after it stay text.
std::vector<MessagePart> split_emotes(std::string_view text, std::string_view files_origin) {
    std::vector<MessagePart> parts;
    while (true) {
        const std::size_t start = text.find(kTokenStart);
        if (start == std::string_view::npos) break;
        const std::size_t inner_start = start + kTokenStart.size();
        const std::size_t end = text.find(']', inner_start);
        if (end == std::string_view::npos) break;
        const std::string_view inner = text.substr(inner_start, end - inner_start);
        const std::size_t colon = inner.find(':');
        const std::string_view id = inner.substr(0, colon);
        const std::string_view name = colon == std::string_view::npos ? inner : inner.substr(colon + 1);
        if (!all_digits(id)) break;
        if (start > 0) parts.emplace_back(TextPart{std::string(text.substr(0, start))});
        EmotePart emote;
        emote.url.reserve(files_origin.size() + id.size() + 17);
        emote.url.append(files_origin).append("/emotes/").append(id).append("/fullsize");
        emote.name = std::string(name);
        parts.emplace_back(std::move(emote));
        text.remove_prefix(end + 1);
    }
    if (!text.empty()) parts.emplace_back(TextPart{std::string(text)});
    return parts;
}

}  // namespace

std::optional<ChatMessage> parse_kick_message(const nlohmann::json& data, std::string_view files_origin) {
    const std::string* content = string_member(data, "content");
    if (!content) return std::nullopt;
    const nlohmann::json& sender = member_or_null(data, "sender");
    const nlohmann::json& identity = member_or_null(sender, "identity");

    ChatMessage message;
    const std::string* username = string_member(sender, "username");
    message.name = username ? *username : "?";
    message.badges = read_badges(identity);
    if (const std::string* id = string_member(data, "id")) message.id = *id;
    const std::string* slug = string_member(sender, "slug");
    message.login = unicode::to_lower(slug ? *slug : message.name);
    if (const std::string* colour = string_member(identity, "color")) {
        message.colour = colour_from_hex(*colour);
    }
    message.parts = split_emotes(*content, files_origin);
    message.platform = kPlatformKick;
    return message;
}

}  // namespace vc::net::kick
