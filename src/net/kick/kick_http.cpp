#include "net/kick/kick_http.h"


namespace vc::net::kick {

platform::HttpAgent kick_http_agent(const SourceEndpoints& endpoints) {
    return platform::HttpAgent(browser_agent_options(endpoints));
}

std::vector<platform::HttpHeader> kick_json_headers() { return {{"Accept", "application/json"}}; }

}  // namespace vc::net::kick
