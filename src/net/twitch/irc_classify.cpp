#include "net/twitch/irc_classify.h"

#include "net/twitch/message_builder.h"
#include "unicode/case.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vc::net::twitch {

namespace {

// The room id is put into the emote services' request paths as it stands, so only a numeric id is usable.
IrcOutcome classify_roomstate(const IrcLine& line) {
    const std::optional<std::string_view> id = find_tag(line, "room-id");
    if (!id || id->empty() || !std::ranges::all_of(*id, [](char c) { return c >= '0' && c <= '9'; })) {
        return outcome::Ignore{};
    }
    return outcome::RoomId{std::string(*id)};
}

// Removals match by equality: an empty login or id would also remove every message that has none.
IrcOutcome classify_clearchat(const IrcLine& line) {
    if (line.params.size() < 2) return outcome::ChatCleared{};
    if (line.params.back().empty()) return outcome::Ignore{};
    return outcome::UserCleared{unicode::to_lower(line.params.back())};
}

IrcOutcome classify_clearmsg(const IrcLine& line) {
    const std::optional<std::string_view> id = find_tag(line, "target-msg-id");
    if (!id || id->empty()) return outcome::Ignore{};
    return outcome::MessageDeleted{std::string(*id)};
}

}  // namespace

IrcOutcome classify_irc(const IrcLine& line) {
    const std::string_view command = line.command;
    if (command == "PRIVMSG") return outcome::Message{build_privmsg(line)};
    if (command == "USERNOTICE") {
        if (std::optional<ChatMessage> message = build_usernotice(line)) return outcome::Message{std::move(*message)};
        return outcome::Ignore{};
    }
    if (command == "PING") return outcome::Ping{line.params.empty() ? std::string{} : line.params.back()};
    if (command == "ROOMSTATE") return classify_roomstate(line);
    if (command == "CLEARCHAT") return classify_clearchat(line);
    if (command == "CLEARMSG") return classify_clearmsg(line);
    if (command == "RECONNECT") return outcome::Reconnect{};
    if (command == "JOIN") return outcome::Joined{};
    return outcome::Ignore{};
}

}  // namespace vc::net::twitch
