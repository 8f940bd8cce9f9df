#pragma once

#include "platform/http.h"

// The HTTP agent settings of every emote request, lists and images alike.
namespace vc::net::emotes {

// A whole request may take this long at most: a server trickling its bytes must not hold a worker for ever.
inline constexpr std::chrono::seconds kEmoteRequestTimeout{60};

// User agent "VESKORA-Chat/1.0", connect 8 s, read 15 s, at most 5 redirects, kEmoteRequestTimeout in all.
platform::HttpAgentOptions emote_agent_options();

}  // namespace vc::net::emotes
