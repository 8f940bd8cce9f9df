#pragma once

#include "support/linux/fake_http_server.h"

namespace vc::test {

// Puts the HTTP routes of support/fake_servers_script.h on `server`.
void add_script_routes(FakeHttpServer& server);

}  // namespace vc::test
