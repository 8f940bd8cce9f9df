#pragma once

#include "net/chat_records.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// Chat messages from the data of Kick's chat message events: sender, slug, colour, badges, and the text with its
// "[emote:<id>:<name>]" tokens cut out as emote parts.
namespace vc::net::kick {

// Nothing when data is not an object or its content is not a string. Emote images are served from `files_origin`
// ("https://files.kick.com"), as "<files_origin>/emotes/<id>/fullsize".
std::optional<ChatMessage> parse_kick_message(const nlohmann::json& data, std::string_view files_origin);

}  // namespace vc::net::kick
