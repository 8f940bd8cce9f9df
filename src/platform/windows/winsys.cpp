/*
 * Asks Windows for the user's interface language and for the running system's version. The version
 * call is looked up at run time, and a failure at any step gives an empty result.
 */
#include "platform/winsys.h"

#include <windows.h>

namespace vc::platform {

std::uint16_t user_ui_language() { return GetUserDefaultUILanguage(); }

std::optional<OsVersion> windows_os_version() {
    // RtlGetVersion reports the true version; GetVersionEx is capped by the manifest's compatibility list.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    // ntdll.dll is mapped into every Windows process, and this call adds no reference that would
    // have to be released.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return std::nullopt;
    const auto proc = GetProcAddress(ntdll, "RtlGetVersion");
    if (proc == nullptr) return std::nullopt;
    const auto rtl_get_version = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(proc));
    OSVERSIONINFOW info{};
    // The size must be set before the call, which uses it to tell which structure it was given.
    info.dwOSVersionInfoSize = sizeof info;
    if (rtl_get_version(&info) != 0) return std::nullopt;
    return OsVersion{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

}  // namespace vc::platform
