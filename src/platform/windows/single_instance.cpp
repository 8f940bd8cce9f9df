#include "platform/single_instance.h"

#include "platform/windows/wide.h"

#include <windows.h>

namespace vc::platform {

InstanceClaim claim_single_instance(std::string_view name) {
    const std::wstring full = L"Local\\" + win::widen(name);
    // The handle is never closed: the mutex must exist for as long as this process runs.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, full.c_str());
    if (mutex == nullptr) return InstanceClaim::First;
    return GetLastError() == ERROR_ALREADY_EXISTS ? InstanceClaim::AlreadyRunning : InstanceClaim::First;
}

}  // namespace vc::platform
