#include "texts/version.h"

namespace vc::texts {

// Each string is built once, by whichever thread asks first; later callers share it.
const std::string& display_version() {
    static const std::string text =
        "v" + std::string(kProgramVersion) + " \u00B7 Build " + std::string(kBuildNumber);
    return text;
}

const std::string& short_version() {
    static const std::string text = "v" + std::string(kProgramVersion);
    return text;
}

std::string format_windows_version(const std::optional<platform::OsVersion>& version) {
    if (!version) return "unknown";
    return std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
           std::to_string(version->build);
}

const std::string& windows_version() {
    static const std::string text = format_windows_version(platform::windows_os_version());
    return text;
}

}  // namespace vc::texts
