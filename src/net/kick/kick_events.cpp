#include "net/kick/kick_events.h"

#include "net/json_fields.h"
#include "net/kick/kick_message.h"
#include "unicode/case.h"

#include <utility>

namespace vc::net::kick {

namespace {

constexpr ChatSource kSource = ChatSource::Kick;

KickOutcome send(ChatEventKind event) { return kick_outcome::Send{std::move(event)}; }

// Messages are keyed by the sender's slug, so a ban clears by the slug when the event names it.
KickOutcome user_banned(const nlohmann::json& data) {
    const nlohmann::json& user = member_or_null(data, "user");
    const std::string* key = string_member(user, "slug");
    if (!key) key = string_member(user, "username");
    if (!key) return kick_outcome::Ignored{};
    return send(event::ClearUser{unicode::to_lower(*key), kSource});
}

}  // namespace

KickOutcome kick_event_outcome(const PusherEvent& event, std::string_view files_origin) {
    const std::string& name = event.event;
    const nlohmann::json& data = event.data;
    if (name == "pusher:ping") return kick_outcome::AnswerPing{};
    if (name == "pusher:error") {
        const std::string* message = string_member(data, "message");
        return kick_outcome::Failed{message ? *message : "pusher error"};
    }
    if (name == "pusher_internal:subscription_succeeded") return send(event::Status{SourceConnected{}, kSource});
    if (name == R"(App\Events\ChatMessageEvent)") {
        std::optional<ChatMessage> message = parse_kick_message(data, files_origin);
        if (!message) return kick_outcome::Ignored{};
        return send(event::Message{std::move(*message)});
    }
    if (name == R"(App\Events\MessageDeletedEvent)") {
        const std::string* id = string_member(member_or_null(data, "message"), "id");
        if (!id) return kick_outcome::Ignored{};
        return send(event::DeleteMessage{*id, kSource});
    }
    if (name == R"(App\Events\UserBannedEvent)") return user_banned(data);
    if (name == R"(App\Events\ChatroomClearEvent)") return send(event::ClearPlatform{kSource});
    return kick_outcome::Ignored{};
}

}  // namespace vc::net::kick
