#pragma once

#include <string>

namespace vc::app {

// Where installing an update stands in this run.
struct InstallState {
    bool install_requested = false;   // the user, or a critical update, asked to install as soon as possible
    bool installer_launched = false;  // an installer was started: no further check, install or exit install
    std::string last_ready_toast;     // the version whose finished download was last announced
};

}  // namespace vc::app
