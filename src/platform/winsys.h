#pragma once

#include <cstdint>
#include <optional>

// Services the program takes from Windows, with stand-ins elsewhere.
namespace vc::platform {

// The user's default UI language as a Windows language id (primary language in the low ten bits).
std::uint16_t user_ui_language();

struct OsVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};

// The running Windows version; nothing where no Windows version can be read.
std::optional<OsVersion> windows_os_version();

}  // namespace vc::platform
