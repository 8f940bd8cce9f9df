/*
 * Runs one Twitch chat connection on the calling thread, from login until something ends it. Text
 * frames go through handle_frame, which splits them into lines, has these parsed and classified,
 * and passes the outcomes to SourceEvents; that object drops them once the stop flag is set.
 * Retrying is left to the caller, which reads the result: success for a clean end, text for a
 * failure. A read that times out is what lets the loop look at the stop flag and the silence timer
 * while the channel is quiet.
 */
#include "net/twitch/twitch_session.h"

#include "net/twitch/irc_classify.h"
#include "net/twitch/irc_line.h"
#include "platform/os.h"

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace vc::net::twitch {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kCapabilities = "CAP REQ :twitch.tv/tags twitch.tv/commands";
// The server takes any password from an anonymous nick; this is no credential, only the form the login needs.
constexpr std::string_view kAnonymousPass = "PASS guestguest";
constexpr std::string_view kClientPing = "PING :tmi.twitch.tv";
constexpr ChatSource kSource = ChatSource::Twitch;

std::unexpected<std::string> failed(const platform::WebSocketError& error) { return std::unexpected(error.text); }

// Handles the IRC lines of one text frame in order. A value ends the connection: Ok for a reconnect request, an
// error when answering a PING failed.
std::optional<ConnectionResult> handle_frame(std::string_view text, platform::WebSocket& socket, SourceEvents& events) {
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        const std::string_view piece = text.substr(0, end);
        // The npos case needs its own branch: npos + 2 wraps round to 1, so an unterminated last
        // line would be handled again without its first byte.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
        if (piece.empty()) continue;
        std::optional<IrcLine> line = parse_irc_line(piece);
        if (!line) continue;
        IrcOutcome outcome = classify_irc(*line);
        if (auto* room = std::get_if<outcome::RoomId>(&outcome)) {
            // ROOMSTATE and JOIN both report Connected, so the status can go out more than once
            // per connection; whichever comes first is enough.
            events.status(SourceConnected{});
            events.send(event::TwitchRoomId{std::move(room->id)});
        } else if (auto* cleared = std::get_if<outcome::UserCleared>(&outcome)) {
            events.send(event::ClearUser{std::move(cleared->login), kSource});
        } else if (std::holds_alternative<outcome::ChatCleared>(outcome)) {
            events.send(event::ClearPlatform{kSource});
        } else if (auto* deleted = std::get_if<outcome::MessageDeleted>(&outcome)) {
            events.send(event::DeleteMessage{std::move(deleted->id), kSource});
        } else if (const auto* ping = std::get_if<outcome::Ping>(&outcome)) {
            if (auto sent = socket.send_text("PONG :" + ping->text); !sent) return failed(sent.error());
        } else if (std::holds_alternative<outcome::Reconnect>(outcome)) {
            // An engaged optional holding success, unlike the nullopt below, which means carry on.
            // Lines after the reconnect request in the same frame are dropped.
            return ConnectionResult{};
        } else if (std::holds_alternative<outcome::Joined>(outcome)) {
            events.status(SourceConnected{});
        } else if (auto* message = std::get_if<outcome::Message>(&outcome)) {
            events.send(event::Message{std::move(message->message)});
        }
    }
    return std::nullopt;
}

}  // namespace

std::string anonymous_nick(std::chrono::nanoseconds clock_difference, std::uint32_t process_id) {
    // The remainder stays below 1e9 and fits 32 bits. With 1'000'000'250 ns and process id 3, 250
    // ^ 3 = 249, which gives justinfan10249.
    const auto nanos = static_cast<std::uint32_t>(clock_difference.count() % 1'000'000'000);
    return "justinfan" + std::to_string((nanos ^ process_id) % 89999u + 10000u);
}

std::vector<std::string> login_lines(const std::string& channel, const std::string& nick) {
    return {std::string(kCapabilities), std::string(kAnonymousPass), "NICK " + nick, "JOIN #" + channel};
}

ConnectionResult run_twitch_connection(const SourceEndpoints& endpoints, const std::string& channel,
                                       SourceEvents& events, const std::atomic<bool>& stop) {
    const auto now = endpoints.session_clock ? endpoints.session_clock : [] { return Clock::now(); };
    auto connected = platform::connect_websocket(endpoints.twitch_chat, endpoints.websocket);
    if (!connected) return failed(connected.error());
    // A reference into what `connected` owns, so `connected` has to outlive the loop.
    platform::WebSocket& socket = **connected;
    (void)socket.set_read_timeout(kReadTimeout);

    const Clock::time_point first = now();
    const std::string nick = anonymous_nick(now() - first, platform::process_id());
    for (const std::string& line : login_lines(channel, nick)) {
        if (auto sent = socket.send_text(line); !sent) return failed(sent.error());
    }
    // Silence is counted from the end of the login, and only text frames restart the count;
    // WebSocket pings do not.
    Clock::time_point last_activity = now();
    bool pinged = false;
    while (true) {
        if (stop.load()) {
            (void)socket.send_text("PART #" + channel);
            (void)socket.close();
            return {};
        }
        auto message = socket.receive();
        if (!message) {
            if (!platform::nothing_received(message.error())) return failed(message.error());
            const Clock::duration idle = now() - last_activity;
            // Past 240 s of silence the ping goes out once. It leaves last_activity alone, so
            // unless a text frame arrives, the first empty read past 270 s gives up. The flag
            // keeps the reads in between from pinging again.
            if (idle > kPingAfter && !pinged) {
                if (auto sent = socket.send_text(kClientPing); !sent) return failed(sent.error());
                pinged = true;
            } else if (idle > kTimeoutAfter) {
                return std::unexpected(std::string("timeout"));
            }
            continue;
        }
        switch (message->kind) {
        case platform::WebSocketMessageKind::Text:
            last_activity = now();
            if (auto end = handle_frame(message->data, socket, events)) return *end;
            pinged = false;
            break;
        case platform::WebSocketMessageKind::Ping: (void)socket.send_pong(message->data); break;
        case platform::WebSocketMessageKind::Close: return std::unexpected(std::string("closed"));
        case platform::WebSocketMessageKind::Binary:
        case platform::WebSocketMessageKind::Pong: break;
        }
    }
}

}  // namespace vc::net::twitch
