#pragma once

#include <cstdint>
#include <string>

namespace vc::bench {

// The n-th chat line of the run as the Twitch chat server sends it: a PRIVMSG with the tags of a real one, from
// one of a handful of viewers with their own colours and badges, texts of varying length. No "\r\n" at the end.
std::string privmsg_line(const std::string& channel, std::uint64_t n);

// The same with `emote_name` as the whole text, tagged as the Twitch emote `emote_id`.
std::string emote_privmsg_line(const std::string& channel, std::uint64_t n, const std::string& emote_id,
                               const std::string& emote_name);

}  // namespace vc::bench
