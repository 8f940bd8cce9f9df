#pragma once

#include "net/chat_records.h"
#include "net/twitch/irc_line.h"

#include <string>
#include <variant>

// What one Twitch chat line means to the session: a message to show, a moderation or housekeeping command, a
// keep-alive, or nothing.
namespace vc::net::twitch {

namespace outcome {
struct RoomId {
    std::string id;
    friend bool operator==(const RoomId&, const RoomId&) = default;
};
struct UserCleared {
    std::string login;  // lower case
    friend bool operator==(const UserCleared&, const UserCleared&) = default;
};
struct ChatCleared {
    friend bool operator==(const ChatCleared&, const ChatCleared&) = default;
};
struct MessageDeleted {
    std::string id;
    friend bool operator==(const MessageDeleted&, const MessageDeleted&) = default;
};
struct Ping {
    std::string text;
    friend bool operator==(const Ping&, const Ping&) = default;
};
struct Reconnect {
    friend bool operator==(const Reconnect&, const Reconnect&) = default;
};
struct Joined {
    friend bool operator==(const Joined&, const Joined&) = default;
};
struct Ignore {
    friend bool operator==(const Ignore&, const Ignore&) = default;
};
struct Message {
    ChatMessage message;
};
}  // namespace outcome

using IrcOutcome = std::variant<outcome::RoomId, outcome::UserCleared, outcome::ChatCleared, outcome::MessageDeleted,
                                outcome::Ping, outcome::Reconnect, outcome::Joined, outcome::Ignore, outcome::Message>;

// Commands are compared exactly, case included; of repeated tags the first one counts.
IrcOutcome classify_irc(const IrcLine& line);

}  // namespace vc::net::twitch
