#pragma once

#include "app/app.h"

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

}  // namespace vc::test
