#include "net/kick/kick_session.h"

#include "net/kick/kick_credentials.h"
#include "net/kick/kick_events.h"
#include "net/kick/kick_lookup.h"
#include "net/kick/pusher.h"

#include <optional>
#include <utility>
#include <variant>

namespace vc::net::kick {

namespace {

using Clock = std::chrono::steady_clock;

std::unexpected<std::string> failed(const platform::WebSocketError& error) { return std::unexpected(error.text); }

// A value ends the connection.
std::optional<ConnectionResult> handle_frame(std::string_view text, platform::WebSocket& socket,
                                             SourceEvents& events, std::string_view files_origin) {
    std::optional<PusherEvent> pusher_event = read_pusher_event(text);
    if (!pusher_event) return std::nullopt;
    KickOutcome outcome = kick_event_outcome(*pusher_event, files_origin);
    if (auto* send = std::get_if<kick_outcome::Send>(&outcome)) {
        events.send(std::move(send->event));
    } else if (std::holds_alternative<kick_outcome::AnswerPing>(outcome)) {
        (void)socket.send_text(kPusherPong);
    } else if (auto* failure = std::get_if<kick_outcome::Failed>(&outcome)) {
        return std::unexpected(std::move(failure->text));
    }
    return std::nullopt;
}

}  // namespace

ConnectionResult run_kick_connection(const SourceEndpoints& endpoints, const std::string& channel,
                                     SourceEvents& events, const std::atomic<bool>& stop) {
    const auto now = endpoints.session_clock ? endpoints.session_clock : [] { return Clock::now(); };
    auto found = find_kick_channel(endpoints, channel);
    if (!found) return std::unexpected(std::move(found.error()));
    if (found->user_id) events.send(event::KickUserId{std::to_string(*found->user_id)});
    const PusherCredentials credentials = found->channel_id
                                              ? fetch_pusher_credentials(endpoints, *found->channel_id)
                                              : builtin_pusher_credentials(endpoints);

    const std::string url = pusher_socket_url(endpoints.pusher_socket, credentials.cluster, credentials.app_key);
    auto connected = platform::connect_websocket(url, endpoints.websocket);
    if (!connected) return failed(connected.error());
    platform::WebSocket& socket = **connected;
    (void)socket.set_read_timeout(kReadTimeout);
    // The ping beat counts from the connection's start, taken before anything is sent.
    Clock::time_point last_ping = now();
    if (auto sent = socket.send_text(pusher_subscribe("chatrooms." + found->chatroom_id + ".v2")); !sent) {
        return failed(sent.error());
    }
    while (true) {
        if (stop.load()) {
            (void)socket.close();
            return {};
        }
        if (now() - last_ping > kPingEvery) {
            if (auto sent = socket.send_text(kPusherPing); !sent) return failed(sent.error());
            last_ping = now();
        }
        auto message = socket.receive();
        if (!message) {
            if (platform::nothing_received(message.error())) continue;
            return failed(message.error());
        }
        switch (message->kind) {
        case platform::WebSocketMessageKind::Text:
            if (auto end = handle_frame(message->data, socket, events, endpoints.kick_files)) return *end;
            break;
        case platform::WebSocketMessageKind::Ping: (void)socket.send_pong(message->data); break;
        case platform::WebSocketMessageKind::Close: return std::unexpected(std::string("closed"));
        case platform::WebSocketMessageKind::Binary:
        case platform::WebSocketMessageKind::Pong: break;
        }
    }
}

}  // namespace vc::net::kick
