#pragma once

#include "app/app.h"
#include "net/source_endpoints.h"

#include <limits>
#include <string>

// Runs in normal mode inside the tests reach no real service.
namespace vc::test {

// A port on this machine where nothing listens.
inline constexpr const char* kNowhere = "http://127.0.0.1:1";

// A normal-mode frame starts no update check: none is due, and one started anyway would go nowhere. A check thread
// still inside the HTTP library when a test process exits would crash it.
inline void no_update_checks(app::App& app) {
    app.next_update_check = std::numeric_limits<double>::infinity();
    app.updater.config.base = std::string(kNowhere) + "/chat";
}

// Chat sources that fail at once: every service on the port above, and no system curl to fall back on. A source
// thread still waiting on a real service when the test ends would outlive the test process's clean-up.
inline net::SourceEndpoints nowhere_sources() {
    net::SourceEndpoints e;
    e.twitch_chat = "wss://127.0.0.1:1";
    e.kick_site = e.kick_api = e.kick_files = e.youtube_origin = kNowhere;
    e.pusher_socket = "wss://127.0.0.1:1";
    e.run_curl = [](const platform::ChildProcessRequest&) -> platform::ChildProcessResult {
        return std::unexpected(platform::ChildProcessError{platform::ChildProcessErrorKind::CannotStart, "no curl"});
    };
    return e;
}

}  // namespace vc::test
