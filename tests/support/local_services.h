#pragma once

#include "app/app.h"

#include <string>

// A port on this machine where nothing listens: runs in normal mode inside the tests reach no real service.
namespace vc::test {

inline constexpr const char* kNowhere = "http://127.0.0.1:1";

// The update check of a normal-mode frame goes nowhere instead of to the built-in server.
inline void keep_updates_local(app::App& app) { app.updater.config.base = std::string(kNowhere) + "/chat"; }

}  // namespace vc::test
