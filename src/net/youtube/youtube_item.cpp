/*
 * Maps one JSON chat item onto a ChatMessage by finding a known renderer key and reading the text,
 * author and badges beneath it. The JSON helpers hand back pointers that are tested before use, so
 * a gap in the data costs only the piece it belongs to. parse_youtube_item drives the rest: the
 * table picks the renderer, an optional prefix and the message runs fill the parts, and an item
 * left without parts ends there, before its author is read. Nothing is kept between calls.
 */
#include "net/youtube/youtube_item.h"

#include "net/json_fields.h"
#include "unicode/case.h"
#include "unicode/white_space.h"

#include <array>
#include <string_view>

namespace vc::net::youtube {
namespace {

using nlohmann::json;

// One row of the kind table: the key looked for in the item, the text object inside that renderer
// to show ahead of the message, and the value copied to the message's notice flag.
struct Renderer {
    std::string_view key;
    std::string_view prefix_key;  // empty: no prefix
    bool notice;
};

// The first of these that holds an object decides the kind.
constexpr std::array<Renderer, 3> kRenderers{{
    {"liveChatTextMessageRenderer", "", false},
    {"liveChatPaidMessageRenderer", "purchaseAmountText", true},
    {"liveChatMembershipItemRenderer", "headerSubtext", true},
}};

// Emoji pictures are fetched by the image workers; only https addresses are worth a download.
bool is_https(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() > kScheme.size() && unicode::equal_ignoring_ascii_case(url.substr(0, kScheme.size()), kScheme);
}

// Takes the last thumbnail listed. An empty result makes append_runs show the emoji's name as text
// instead.
std::string emoji_url(const json& emoji) {
    const json* thumbnails = member_path(emoji, {"image", "thumbnails"});
    // The emptiness test has to come before back(), which is undefined on an empty array.
    if (thumbnails == nullptr || !thumbnails->is_array() || thumbnails->empty()) return {};
    const std::string* url = string_member(thumbnails->back(), "url");
    return url != nullptr && is_https(*url) ? *url : std::string{};
}

// Only the first shortcut is tried; if it is not a string the emojiId is used, and without that
// the name is "".
std::string emoji_name(const json& emoji) {
    if (const json* shortcuts = member(emoji, "shortcuts"); shortcuts != nullptr && shortcuts->is_array() &&
                                                             !shortcuts->empty() && shortcuts->front().is_string()) {
        return shortcuts->front().get<std::string>();
    }
    if (const std::string* id = string_member(emoji, "emojiId")) return *id;
    return {};
}

// Parts are appended in run order, so text and emoji keep their places in the sentence. A run with
// a text string counts as text even if it also holds an emoji, and a run with neither adds
// nothing.
void append_runs(const json& renderer, std::vector<MessagePart>& parts) {
    const json* runs = member_path(renderer, {"message", "runs"});
    if (runs == nullptr || !runs->is_array()) return;
    for (const json& run : *runs) {
        if (const std::string* text = string_member(run, "text")) {
            parts.emplace_back(TextPart{*text});
        } else if (const json* emoji = member(run, "emoji"); emoji != nullptr && emoji->is_object()) {
            std::string url = emoji_url(*emoji);
            std::string name = emoji_name(*emoji);
            if (url.empty()) {
                parts.emplace_back(TextPart{std::move(name)});
            } else {
                parts.emplace_back(EmotePart{std::move(url), std::move(name), false});
            }
        }
    }
}

std::vector<BadgeKind> read_badges(const json& renderer) {
    std::vector<BadgeKind> badges;
    const json* list = member(renderer, "authorBadges");
    if (list == nullptr || !list->is_array()) return badges;
    for (const json& badge : *list) {
        const json* inner = member(badge, "liveChatAuthorBadgeRenderer");
        if (inner == nullptr) continue;
        if (const json* icon = member_path(*inner, {"icon", "iconType"}); icon != nullptr && icon->is_string()) {
            // A named icon decides alone, even when a custom picture comes with it.
            const auto& type = icon->get_ref<const std::string&>();
            // Any other icon type adds no badge.
            if (type == "OWNER") add_badge(badges, BadgeKind::Broadcaster);
            if (type == "MODERATOR") add_badge(badges, BadgeKind::Moderator);
        } else if (const json* custom = member(*inner, "customThumbnail"); custom != nullptr && custom->is_object()) {
            add_badge(badges, BadgeKind::Subscriber);
        }
    }
    sort_badges(badges);
    return badges;
}

}  // namespace

std::string youtube_text(const json& value) {
    // A simpleText string wins even when it is empty; the runs are then not looked at.
    if (const std::string* simple = string_member(value, "simpleText")) return *simple;
    std::string out;
    const json* runs = member(value, "runs");
    if (runs == nullptr || !runs->is_array()) return out;
    for (const json& run : *runs) {
        if (const std::string* text = string_member(run, "text")) out += *text;
    }
    return out;
}

std::optional<ChatMessage> parse_youtube_item(const json& item) {
    const Renderer* kind = nullptr;
    const json* renderer = nullptr;
    for (const Renderer& candidate : kRenderers) {
        // This is overwritten for each candidate, so after the loop it may be null or not an
        // object. Only `kind` tells whether a match was found, which is why it is tested before
        // renderer is used.
        renderer = member(item, candidate.key);
        if (renderer != nullptr && renderer->is_object()) {
            kind = &candidate;
            break;
        }
    }
    if (kind == nullptr) return std::nullopt;

    ChatMessage message;
    if (!kind->prefix_key.empty()) {
        const json* amount = member(*renderer, kind->prefix_key);
        // A missing amount leaves just " ", which trims to nothing and adds no part; "$5.00"
        // becomes "$5.00 ".
        std::string prefix = (amount != nullptr ? youtube_text(*amount) : std::string{}) + " ";
        // Kept untrimmed: the space parts the amount from the text after it.
        if (!unicode::trim(prefix).empty()) message.parts.emplace_back(TextPart{std::move(prefix)});
    }
    append_runs(*renderer, message.parts);
    // A prefix alone is enough to keep an item, so a paid message without text is still shown.
    if (message.parts.empty()) return std::nullopt;

    if (const std::string* id = string_member(*renderer, "id")) message.id = *id;
    const json* author = member(*renderer, "authorName");
    message.name = author != nullptr ? youtube_text(*author) : std::string{};
    // Strips every leading '@': "@@ann" becomes "ann". For an empty name or one of '@' only, the
    // search gives npos and erase clears the whole string, which is valid.
    message.name.erase(0, message.name.find_first_not_of('@'));
    // Derived from the stripped name, so it has to follow the erase.
    message.login = unicode::to_lower(message.name);
    message.badges = read_badges(*renderer);
    message.notice = kind->notice;
    message.platform = kPlatformYouTube;
    return message;
}

}  // namespace vc::net::youtube
