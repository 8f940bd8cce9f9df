/*
 * Builds the HTTP agent for update requests from the configuration.
 */
#include "update/update_agent.h"

#include "texts/version.h"

#include <string>

namespace vc::update {

platform::HttpAgentOptions update_agent_options(const UpdateConfig& config, std::chrono::milliseconds read_timeout) {
    platform::HttpAgentOptions options;
    options.user_agent =
        "VESKORA-Chat/" + std::string(texts::kProgramVersion) + " (Windows " + texts::windows_version() + ")";
    options.connect_timeout = config.connect_timeout;
    // The read time-out is a parameter because callers differ: the check passes kCheckReadTimeout,
    // the download its configured download_read_timeout. The connect time-out is the same for
    // both.
    options.read_timeout = read_timeout;
    options.max_redirects = kUpdateMaxRedirects;
    options.extra_ca_file = config.extra_ca_file;
    return options;
}

platform::HttpAgent update_agent(const UpdateConfig& config, std::chrono::milliseconds read_timeout) {
    return platform::HttpAgent(update_agent_options(config, read_timeout));
}

}  // namespace vc::update
