#pragma once

#include "crash/crash_hook.h"

#include <system_error>
#include <thread>
#include <utility>

namespace vc::crash {

// Starts a detached worker. Every worker promises the UI thread its events; a system that refuses the thread
// leaves that promise broken, which the program cannot go on from.
template <class... Args>
void start_detached_thread(Args&&... args) {
    try {
        std::thread(std::forward<Args>(args)...).detach();
    } catch (const std::system_error& error) {
        fatal_error(error.what());
    }
}

}  // namespace vc::crash
