/*
 * Holds one name map per scope and provider in a fixed table, which replace and clear_scope change
 * and lookup searches through list. The pointers that list and lookup return lead into those maps,
 * so they must not be kept across a change of the same key.
 */
#include "chat/emote_index.h"

#include <utility>

namespace vc::chat {

namespace {

std::size_t index(net::EmoteScope scope) { return static_cast<std::size_t>(scope); }
std::size_t index(net::EmoteProvider provider) { return static_cast<std::size_t>(provider); }

}  // namespace

void EmoteIndex::replace(net::EmoteScope scope, net::EmoteProvider provider, std::vector<net::EmoteDef> emotes) {
    NameMap names;
    names.reserve(emotes.size());
    for (net::EmoteDef& emote : emotes) {
        // The name is copied before the emote is moved, since the move would take the name along.
        std::string name = emote.name;
        names.insert_or_assign(std::move(name), std::move(emote));
    }
    lists_[index(scope)][index(provider)] = std::move(names);
}

void EmoteIndex::clear_scope(net::EmoteScope scope) {
    for (std::optional<NameMap>& names : lists_[index(scope)]) names.reset();
}

const EmoteIndex::NameMap* EmoteIndex::list(net::EmoteScope scope, net::EmoteProvider provider) const {
    const std::optional<NameMap>& names = lists_[index(scope)][index(provider)];
    return names ? &*names : nullptr;
}

// A channel emote wins over a global one whatever the provider: a FrankerFaceZ channel emote is
// found before a 7TV global one of the same name.
const net::EmoteDef* EmoteIndex::lookup(std::string_view word, net::EmoteScope channel, EmoteProviders enabled) const {
    using enum net::EmoteProvider;
    const std::pair<net::EmoteProvider, bool> order[] = {
        {SevenTv, enabled.seven_tv}, {BetterTtv, enabled.bttv}, {FrankerFaceZ, enabled.ffz}};
    for (net::EmoteScope scope : {channel, net::EmoteScope::Global}) {
        for (const auto& [provider, on] : order) {
            if (!on) continue;
            const NameMap* names = list(scope, provider);
            if (names == nullptr) continue;
            if (const auto found = names->find(word); found != names->end()) return &found->second;
        }
    }
    return nullptr;
}

}  // namespace vc::chat
