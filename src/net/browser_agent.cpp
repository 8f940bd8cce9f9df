/*
 * Fills in the HTTP settings for requests that go out as a desktop browser's; only the extra CA
 * file comes from the caller, the rest is fixed.
 */
#include "net/browser_agent.h"

#include <chrono>
#include <string>

namespace vc::net {

platform::HttpAgentOptions browser_agent_options(const SourceEndpoints& endpoints) {
    platform::HttpAgentOptions options;
    options.user_agent = std::string(kBrowserUserAgent);
    options.connect_timeout = std::chrono::seconds(8);
    options.read_timeout = std::chrono::seconds(15);
    options.max_redirects = 5;
    options.extra_ca_file = endpoints.extra_ca_file;
    return options;
}

}  // namespace vc::net
