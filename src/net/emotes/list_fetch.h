#pragma once

#include "net/channel.h"
#include "net/chat_records.h"
#include "net/emotes/list_parsers.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

// One-shot fetchers of the emote services' lists. Each fetch makes one request and answers with exactly one
// EmoteList event, an empty list on any failure; nothing is retried.
namespace vc::net::emotes {

// Where the lists come from; tests point the three API bases at a local server.
struct EmoteEndpoints {
    std::string bttv_api = "https://api.betterttv.net";
    std::string ffz_api = "https://api.frankerfacez.com";
    std::string seven_tv_api = "https://7tv.io";
    // Trusted besides the system's certificates; empty for none.
    std::filesystem::path extra_ca_file;
};

// The address of a list. Channel lists insert `id` into the path and give nothing for an id that
// is_safe_url_id refuses.
std::optional<std::string> emote_list_url(EmoteListKind kind, const std::string& id, const EmoteEndpoints& endpoints);

// GET through a new agent with emote_agent_options. Nothing on a transport error, a status of 400 or more, a
// request past its time bound, or a body that is not JSON; the body's size is not capped.
std::optional<nlohmann::json> get_json(const std::string& url, const EmoteEndpoints& endpoints);

// The thread body: fetches the list and sends its one event; a failed send is ignored. `id` is the Twitch room id
// or the Kick user id, unused by the global lists.
void run_emote_list_fetch(EmoteListKind kind, Channel<ChatEvent>::Sender events, std::string id,
                          EmoteEndpoints endpoints);

// Runs the fetch on a detached thread of its own. A thread the system refuses ends the program.
void start_emote_list_fetch(EmoteListKind kind, const Channel<ChatEvent>::Sender& events, std::string id,
                            const EmoteEndpoints& endpoints);

}  // namespace vc::net::emotes
