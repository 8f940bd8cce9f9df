#pragma once

#include "net/source_endpoints.h"
#include "platform/http.h"

#include <string_view>

// The Kick and YouTube sites answer browsers: their requests go out as a desktop browser's would.
namespace vc::net {

inline constexpr std::string_view kBrowserUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 Safari/537.36";

// The browser user agent, 8 s to connect, 15 s for each read, at most 5 redirects, the endpoints' test CA.
platform::HttpAgentOptions browser_agent_options(const SourceEndpoints& endpoints);

}  // namespace vc::net
