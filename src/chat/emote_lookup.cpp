/*
 * Rewrites a message's parts so that emote names in its text become emote parts. resolve_emotes
 * picks the channel scope from the platform and passes each text part to split_text, which looks
 * up word by word and appends to a shared output, so the order of the parts is kept.
 */
#include "chat/emote_lookup.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vc::chat {

namespace {

// Appends one text part cut at its spaces, each word that names an emote as an emote part of its own.
void split_text(std::string_view text, const EmoteIndex& emotes, net::EmoteScope channel, EmoteProviders enabled,
                std::vector<net::MessagePart>& out) {
    // Collects plain text until an emote or the end flushes it. With Kappa as an emote, "hi  Kappa
    // yo" gives the text "hi  ", the emote and the text " yo".
    std::string buffer;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        // After a trailing space, start equals the text's length; substr accepts that and yields a
        // last empty word.
        const std::string_view word = text.substr(start, space == std::string_view::npos ? text.npos : space - start);
        // Puts back the space that ended the previous word, before the lookup, so that it stays in
        // the text in front of an emote.
        if (start > 0) buffer += ' ';
        const net::EmoteDef* emote = word.empty() ? nullptr : emotes.lookup(word, channel, enabled);
        if (emote == nullptr) {
            buffer += word;
        } else {
            // The exchange leaves the buffer empty for the text after the emote.
            if (!buffer.empty()) out.emplace_back(net::TextPart{std::exchange(buffer, {})});
            out.emplace_back(net::EmotePart{emote->url, std::string(word), emote->zero_width});
        }
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    if (!buffer.empty()) out.emplace_back(net::TextPart{std::move(buffer)});
}

}  // namespace

EmoteProviders enabled_providers(const settings::Settings& settings) {
    return {.bttv = settings.emotes_bttv, .ffz = settings.emotes_ffz, .seven_tv = settings.emotes_7tv};
}

std::vector<net::MessagePart> resolve_emotes(std::vector<net::MessagePart> parts, const EmoteIndex& emotes,
                                             std::uint8_t platform, EmoteProviders enabled) {
    if (platform == net::kPlatformYouTube || platform == net::kPlatformSystem) return parts;
    const net::EmoteScope channel =
        platform == net::kPlatformKick ? net::EmoteScope::KickChannel : net::EmoteScope::TwitchChannel;
    std::vector<net::MessagePart> out;
    // Only a starting size, since one text part can become several.
    out.reserve(parts.size());
    for (net::MessagePart& part : parts) {
        if (auto* text = std::get_if<net::TextPart>(&part)) {
            split_text(text->text, emotes, channel, enabled, out);
        } else {
            out.push_back(std::move(part));
        }
    }
    return out;
}

}  // namespace vc::chat
