#pragma once

#include "platform/private_files.h"

#include <functional>
#include <string_view>

// What installing asks of the system, one hook each, so tests can watch every decision without starting anything.
namespace vc::update {

// The named mutex an installer holds while it runs.
inline constexpr std::string_view kInstallerMutexName = "VESKORAChatSetupRunning";

struct InstallSystem {
    // The program lies under a Program Files folder: an installer needs administrator rights.
    std::function<bool()> installed_for_all_users;
    std::function<bool()> installer_running;
    std::function<bool()> shutting_down;
    // Starts the verified, still held installer with its parameters; true when it started.
    std::function<bool(platform::HeldFile& installer, std::string_view parameters)> start_installer;
};

// The real system: the program's own location, the installer's mutex, the shutdown flag, the shell.
InstallSystem system_install_hooks();

}  // namespace vc::update
