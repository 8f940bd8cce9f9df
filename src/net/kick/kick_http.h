#pragma once

#include "net/browser_agent.h"
#include "net/source_endpoints.h"
#include "platform/http.h"

#include <string_view>
#include <vector>

// What every Kick HTTP request shares: Kick answers browsers, so the lookups go out as one.
namespace vc::net::kick {

inline constexpr std::string_view kAcceptJson = "Accept: application/json";

// An agent with the browser options.
platform::HttpAgent kick_http_agent(const SourceEndpoints& endpoints);

// "Accept: application/json".
std::vector<platform::HttpHeader> kick_json_headers();

}  // namespace vc::net::kick
