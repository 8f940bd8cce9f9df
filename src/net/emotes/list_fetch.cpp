/*
 * Builds the address of one emote list, downloads and parses the answer, and sends the result to
 * the UI channel as a single event. The thread body chains emote_list_url, get_json and
 * emotes_from_answer, and a step that yields nothing leaves the list empty instead of stopping the
 * event. Each fetch works on its own arguments, so fetches have no state in common here except the
 * channel behind the sender.
 */
#include "net/emotes/list_fetch.h"

#include "crash/detached_thread.h"
#include "json/parse.h"
#include "net/emotes/emote_agent.h"
#include "platform/http.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>

namespace vc::net::emotes {

std::optional<std::string> emote_list_url(EmoteListKind kind, const std::string& id, const EmoteEndpoints& endpoints) {
    // The ids come from the chat services; one with '/', '?' or ".." would ask the emote service for another page.
    const auto with_id = [&](const std::string& base, std::string_view path) -> std::optional<std::string> {
        // Checked only for lists that insert an id, so the global lists work with an empty one.
        if (!is_safe_url_id(id)) return std::nullopt;
        return base + std::string(path) + id;
    };
    switch (kind) {
        case EmoteListKind::BttvGlobal:
            return endpoints.bttv_api + "/3/cached/emotes/global";
        case EmoteListKind::FfzGlobal:
            return endpoints.ffz_api + "/v1/set/global";
        case EmoteListKind::SevenTvGlobal:
            return endpoints.seven_tv_api + "/v3/emote-sets/global";
        case EmoteListKind::BttvChannel:
            return with_id(endpoints.bttv_api, "/3/cached/users/twitch/");
        case EmoteListKind::FfzRoom:
            return with_id(endpoints.ffz_api, "/v1/room/id/");
        case EmoteListKind::SevenTvTwitch:
            return with_id(endpoints.seven_tv_api, "/v3/users/twitch/");
        case EmoteListKind::SevenTvKick:
            return with_id(endpoints.seven_tv_api, "/v3/users/kick/");
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return std::nullopt;
}

std::optional<nlohmann::json> get_json(const std::string& url, const EmoteEndpoints& endpoints) {
    platform::HttpAgentOptions options = emote_agent_options();
    options.extra_ca_file = endpoints.extra_ca_file;
    platform::HttpAgent agent(std::move(options));
    auto response = agent.get(url);
    if (!response) return std::nullopt;
    // The whole body, however long: a large channel's 7TV set must not be cut at the client's text cap.
    std::string body;
    const auto read = response->stream(std::numeric_limits<std::uint64_t>::max(), [&body](std::string_view piece) {
        body.append(piece);
        return true;
    });
    // A transfer that fails partway drops the pieces already collected, so a truncated body does
    // not reach the parser.
    if (!read) return std::nullopt;
    return jsonio::parse_json(body);
}

void run_emote_list_fetch(EmoteListKind kind, Channel<ChatEvent>::Sender events, std::string id,
                          EmoteEndpoints endpoints) {
    // Scope and provider are filled in before anything can fail, so that even an empty answer
    // tells the receiver which list it belongs to.
    event::EmoteList list{{}, scope_of(kind), provider_of(kind)};
    try {
        // An id that is refused gives no address, so no request is made and the empty list is
        // sent.
        if (const auto url = emote_list_url(kind, id, endpoints)) {
            if (const auto doc = get_json(*url, endpoints)) list.emotes = emotes_from_answer(kind, *doc);
        }
    } catch (const std::exception&) {
        // Out of memory on a huge answer, say: the one event still goes out, empty.
    }
    (void)events.send(ChatEvent{std::move(list), 0});
}

void start_emote_list_fetch(EmoteListKind kind, const Channel<ChatEvent>::Sender& events, std::string id,
                            const EmoteEndpoints& endpoints) {
    crash::start_detached_thread(run_emote_list_fetch, kind, events, std::move(id), endpoints);
}

}  // namespace vc::net::emotes
