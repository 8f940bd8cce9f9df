#pragma once

#include "net/chat_records.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Chat items of the YouTube live-chat poll answer turned into messages: text messages, paid messages and
// membership items, with emoji as emote parts and the author's badges.
namespace vc::net::youtube {

// A text object of the answer: its simpleText, else the text of its runs joined (emoji runs add nothing); "" when
// it has neither.
std::string youtube_text(const nlohmann::json& value);

// The message of one addChatItemAction.item; nothing for a kind the overlay does not show or an item with nothing
// to show. Any value is accepted: a missing or mistyped key reads as absent.
std::optional<ChatMessage> parse_youtube_item(const nlohmann::json& item);

}  // namespace vc::net::youtube
