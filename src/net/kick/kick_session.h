#pragma once

#include "net/source_endpoints.h"
#include "net/source_thread.h"

#include <atomic>
#include <chrono>
#include <string>

// One anonymous connection to a Kick chatroom: the channel lookup, the realtime credentials, then the chatroom's
// Pusher channel over a WebSocket.
namespace vc::net::kick {

// The read time-out that bounds how long a stop request or the next ping waits.
inline constexpr std::chrono::milliseconds kReadTimeout{400};
// Pusher drops a client that stays quiet; the ping goes out on this beat whatever the server sends.
inline constexpr std::chrono::seconds kPingEvery{60};

// `channel` is a normalised slug or a chatroom number. Runs until `stop` is set (Ok) or the connection fails (the
// status line's text). The lookup and the credentials request do not look at `stop`: each is bounded by its own
// time-outs.
ConnectionResult run_kick_connection(const SourceEndpoints& endpoints, const std::string& channel,
                                     SourceEvents& events, const std::atomic<bool>& stop);

}  // namespace vc::net::kick
