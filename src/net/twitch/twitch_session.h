#pragma once

#include "net/source_endpoints.h"
#include "net/source_thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// One anonymous connection to the Twitch chat server: IRC lines over a TLS WebSocket.
namespace vc::net::twitch {

// The read time-out that bounds how long a stop request or the idle timer waits.
inline constexpr std::chrono::milliseconds kReadTimeout{400};
// Silence after which the client asks the server whether it is still there, and after which it gives up.
inline constexpr std::chrono::seconds kPingAfter{240};
inline constexpr std::chrono::seconds kTimeoutAfter{270};

// "justinfan" and a number in 10000..99998 from the sub-second part of a clock difference and the process id;
// any anonymous nick will do, it only has to differ between instances.
std::string anonymous_nick(std::chrono::nanoseconds clock_difference, std::uint32_t process_id);

// The four lines that log in anonymously and join the channel, in order.
std::vector<std::string> login_lines(const std::string& channel, const std::string& nick);

// Logs in, joins `channel` and turns what the server sends into events until `stop` is set, the server asks for
// a reconnect (both Ok) or the connection fails (the status line's text).
ConnectionResult run_twitch_connection(const SourceEndpoints& endpoints, const std::string& channel,
                                       SourceEvents& events, const std::atomic<bool>& stop);

}  // namespace vc::net::twitch
