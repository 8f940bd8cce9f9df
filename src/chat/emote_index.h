#pragma once

#include "net/chat_records.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vc::chat {

// Which emote services take part in the lookup; the settings emotes_bttv, emotes_ffz and emotes_7tv.
struct EmoteProviders {
    bool bttv = true;
    bool ffz = true;
    bool seven_tv = true;
};

// The emote lists of the emote services, one per (scope, provider) key. A key is absent until its first list
// arrives; a list that arrived empty is kept as an empty map.
class EmoteIndex {
public:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // Name to emote, compared as exact bytes.
    using NameMap = std::unordered_map<std::string, net::EmoteDef, NameHash, std::equal_to<>>;

    // Installs a fresh list for the key, replacing the previous one even when the new one is empty. A name listed
    // twice keeps its later entry.
    void replace(net::EmoteScope scope, net::EmoteProvider provider, std::vector<net::EmoteDef> emotes);

    // Removes every list of the scope, as when the channel it belongs to changes.
    void clear_scope(net::EmoteScope scope);

    // The list of the key, or nullptr while none has arrived.
    const NameMap* list(net::EmoteScope scope, net::EmoteProvider provider) const;

    // The emote a chat word names: the channel scope before the global one, and within each scope 7TV, then
    // BetterTTV, then FrankerFaceZ, skipping the providers that are off. Nullptr when none has it.
    const net::EmoteDef* lookup(std::string_view word, net::EmoteScope channel, EmoteProviders enabled) const;

private:
    std::array<std::array<std::optional<NameMap>, net::kEmoteProviderCount>, net::kEmoteScopeCount> lists_;
};

}  // namespace vc::chat
