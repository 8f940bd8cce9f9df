#pragma once

#include <string_view>

namespace vc::platform {

enum class InstanceClaim { First, AlreadyRunning };

// Claims the per-user, per-session single-instance lock `name` for the rest of the process (a named mutex on
// Windows, a locked file in the runtime folder elsewhere). Only a lock that another process holds gives
// AlreadyRunning; when the lock cannot be made at all, this process counts as the first.
InstanceClaim claim_single_instance(std::string_view name);

}  // namespace vc::platform
