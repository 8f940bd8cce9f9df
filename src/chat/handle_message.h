#pragma once

#include "app/app.h"
#include "net/chat_records.h"

namespace vc::chat {

// Takes a chat message from a source or the sample data into the list: stamps its arrival, resolves its emote
// words, requests the emote images nobody has asked for yet (also for a message the filters then refuse, so the
// images are ready when the same emotes come again) and appends it. True when it was appended.
bool handle_chat_message(app::App& app, net::ChatMessage message);

}  // namespace vc::chat
