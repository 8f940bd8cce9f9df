#pragma once

#include "platform/http.h"
#include "update/update_config.h"

#include <chrono>

// The HTTP agent of all update traffic, the check and the download alike.
namespace vc::update {

// User agent "VESKORA-Chat/<version> (Windows <windows version>)", the configured connect time-out, the given read
// time-out, at most kUpdateMaxRedirects redirects.
platform::HttpAgentOptions update_agent_options(const UpdateConfig& config, std::chrono::milliseconds read_timeout);

platform::HttpAgent update_agent(const UpdateConfig& config, std::chrono::milliseconds read_timeout);

}  // namespace vc::update
