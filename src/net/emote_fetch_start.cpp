/*
 * Starts the emote list fetches, one call for each list, with the caller's sender passed along for
 * the answers. The kind chosen here decides which list is fetched, and the id must belong to the
 * same service as the kind: a Twitch room id for the Twitch lists, a Kick user id for the Kick
 * one.
 */
#include "net/emote_fetch_start.h"

namespace vc::net {

using emotes::EmoteListKind;

void start_global_emote_fetches(const EventSender& events, const emotes::EmoteEndpoints& endpoints) {
    // Global lists belong to no channel, so the id stays empty.
    emotes::start_emote_list_fetch(EmoteListKind::BttvGlobal, events, {}, endpoints);
    emotes::start_emote_list_fetch(EmoteListKind::FfzGlobal, events, {}, endpoints);
    emotes::start_emote_list_fetch(EmoteListKind::SevenTvGlobal, events, {}, endpoints);
}

void start_twitch_channel_emote_fetches(const EventSender& events, const std::string& room_id,
                                        const emotes::EmoteEndpoints& endpoints) {
    emotes::start_emote_list_fetch(EmoteListKind::BttvChannel, events, room_id, endpoints);
    emotes::start_emote_list_fetch(EmoteListKind::FfzRoom, events, room_id, endpoints);
    emotes::start_emote_list_fetch(EmoteListKind::SevenTvTwitch, events, room_id, endpoints);
}

void start_kick_channel_emote_fetch(const EventSender& events, const std::string& user_id,
                                    const emotes::EmoteEndpoints& endpoints) {
    emotes::start_emote_list_fetch(EmoteListKind::SevenTvKick, events, user_id, endpoints);
}

}  // namespace vc::net
