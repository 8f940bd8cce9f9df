/*
 * Fills in the fixed settings for emote requests; the total timeout is needed because slow but
 * steady reads never exceed the read timeout.
 */
#include "net/emotes/emote_agent.h"

namespace vc::net::emotes {

platform::HttpAgentOptions emote_agent_options() {
    platform::HttpAgentOptions options;
    options.user_agent = "VESKORA-Chat/1.0";
    options.connect_timeout = std::chrono::seconds(8);
    options.read_timeout = std::chrono::seconds(15);
    options.request_timeout = kEmoteRequestTimeout;
    options.max_redirects = 5;
    return options;
}

}  // namespace vc::net::emotes
