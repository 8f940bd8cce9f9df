#pragma once

#include "net/channel.h"
#include "net/chat_records.h"
#include "net/emotes/list_fetch.h"

#include <string>

// Where the emote lists are fetched: the global ones at start-up, a channel's once its id is known. Each fetch runs
// on its own detached thread with a copy of the id and a clone of the sender, and answers with one EmoteList event.
namespace vc::net {

using EventSender = Channel<ChatEvent>::Sender;

// The global BetterTTV, FrankerFaceZ and 7TV lists, started in that order.
void start_global_emote_fetches(const EventSender& events, const emotes::EmoteEndpoints& endpoints);

// The Twitch channel's BetterTTV, FrankerFaceZ and 7TV lists, started in that order.
void start_twitch_channel_emote_fetches(const EventSender& events, const std::string& room_id,
                                        const emotes::EmoteEndpoints& endpoints);

// The Kick channel's 7TV list.
void start_kick_channel_emote_fetch(const EventSender& events, const std::string& user_id,
                                    const emotes::EmoteEndpoints& endpoints);

}  // namespace vc::net
