#pragma once

#include "net/chat_records.h"
#include "net/twitch/irc_line.h"

#include <optional>

// Chat messages from Twitch PRIVMSG and USERNOTICE lines: sender, colour, badges, the action flag, and the text
// cut into text and Twitch emote parts by the ranges of the "emotes" tag.
namespace vc::net::twitch {

// Also a message when its text is empty.
ChatMessage build_privmsg(const IrcLine& line);

// A notice led by the service's system text; nothing when it has neither system text nor message text.
std::optional<ChatMessage> build_usernotice(const IrcLine& line);

}  // namespace vc::net::twitch
