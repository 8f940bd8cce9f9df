#pragma once

#include "net/source_endpoints.h"
#include "net/source_thread.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

// One attempt at reading a YouTube stream's public chat as the web client does, without an account: the input
// resolved to the stream that is live now, its popout chat page for the first continuation token, then polls.
namespace vc::net::youtube {

// The first answer of an attempt replays recent history; only its newest messages are shown.
inline constexpr std::size_t kFirstPollLimit = 10;
// How often the wait between polls looks at the stop flag.
inline constexpr std::chrono::milliseconds kStopSlice{50};

// Runs until `stop` is seen (Ok) or the attempt fails (the status line's text: an HTTP or JSON error, "offline",
// "no chat" or "chat ended"). Reports Connected after every poll that the chat answered.
ConnectionResult run_youtube_connection(const SourceEndpoints& endpoints, const std::string& channel,
                                        SourceEvents& events, const std::atomic<bool>& stop);

}  // namespace vc::net::youtube
