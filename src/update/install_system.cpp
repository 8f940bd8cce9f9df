/*
 * Connects the install hooks to the real system; each lambda asks anew whenever it is called.
 */
#include "update/install_system.h"

#include "win/shell_actions.h"

namespace vc::update {

// Filled by position: swapping two of the bool() hooks would still compile.
InstallSystem system_install_hooks() {
    return {
        [] { return win::installed_for_all_users(); },
        [] { return platform::installer_running(kInstallerMutexName); },
        [] { return platform::system_shutting_down(); },
        [](platform::HeldFile& installer, std::string_view parameters) { return installer.start(parameters); },
    };
}

}  // namespace vc::update
