#pragma once

#include <string>
#include <string_view>

// What the user typed into a channel field (a name, a name behind '#' or '@', or a channel address of the
// service's site) turned into the channel key the service uses.
namespace vc::net {

// Lower case, and only 0-9, '_' and a-z: everything else cannot be part of a Twitch login.
std::string normalize_twitch_channel(std::string_view text);

// Lower case; the characters are kept as typed.
std::string normalize_kick_channel(std::string_view text);

}  // namespace vc::net
