#pragma once

#include "platform/winsys.h"

#include <optional>
#include <string>
#include <string_view>

namespace vc::texts {

inline constexpr std::string_view kProgramVersion = "1.3.0";
inline constexpr std::string_view kBuildNumber = "51";

// "v1.3.0 · Build 51", shown on the about and updates pages and in the header.
const std::string& display_version();
// "v1.3.0".
const std::string& short_version();
// The running Windows version as "major.minor.build", or "unknown"; used in crash reports and the user agent.
const std::string& windows_version();

// "major.minor.build" of a version reading, or "unknown" when there is none.
std::string format_windows_version(const std::optional<platform::OsVersion>& version);

}  // namespace vc::texts
