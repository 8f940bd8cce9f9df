#pragma once

#include "net/kick/pusher.h"
#include "net/source_thread.h"

#include <string>
#include <string_view>
#include <variant>

// What one event of the chatroom channel asks of the session.
namespace vc::net::kick {

namespace kick_outcome {
struct Ignored {};
struct AnswerPing {};
// The service refused us; the connection ends with this text.
struct Failed {
    std::string text;
};
struct Send {
    ChatEventKind event;
};
}  // namespace kick_outcome

using KickOutcome = std::variant<kick_outcome::Ignored, kick_outcome::AnswerPing, kick_outcome::Failed,
                                 kick_outcome::Send>;

// Event names compared exactly; data of the wrong shape is ignored. Emote images come from `files_origin`.
KickOutcome kick_event_outcome(const PusherEvent& event, std::string_view files_origin);

}  // namespace vc::net::kick
