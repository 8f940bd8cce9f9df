#pragma once

#include "support/linux/fake_ws_server.h"

#include <atomic>

namespace vc::test {

// Takes the connections of `server` and plays, each on a thread of its own, the WebSocket behaviour of
// support/fake_servers_script.h that its upgrade target names; returns once `stop` is set and every connection
// has finished.
void serve_ws_script(FakeWsServer& server, const std::atomic<bool>& stop);

}  // namespace vc::test
