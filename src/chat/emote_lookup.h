#pragma once

#include "chat/emote_index.h"
#include "net/chat_records.h"
#include "settings/settings.h"

#include <cstdint>
#include <vector>

namespace vc::chat {

// The emote services the user has switched on.
EmoteProviders enabled_providers(const settings::Settings& settings);

// Turns the space-separated words of the text parts that name an emote into emote parts, matching exact bytes in
// the channel lists of the platform (Kick's for Kick, Twitch's otherwise) before the global ones. The text around
// them keeps every space, emote parts pass unchanged and empty text parts are dropped. YouTube messages come with
// their own emotes, and the program's own lines name none, so both keep their parts as they are.
std::vector<net::MessagePart> resolve_emotes(std::vector<net::MessagePart> parts, const EmoteIndex& emotes,
                                             std::uint8_t platform, EmoteProviders enabled);

}  // namespace vc::chat
