#include "net/emote_fetch_start.h"

namespace vc::net {

// The fetchers come with the emote services' clients; until then no channel list arrives and channel emote names
// stay text.
void start_global_emote_fetches(const EventSender&) {}

void start_twitch_channel_emote_fetches(const EventSender&, const std::string&) {}

void start_kick_channel_emote_fetch(const EventSender&, const std::string&) {}

}  // namespace vc::net
