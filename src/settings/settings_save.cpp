#include "settings/settings.h"
#include "settings/settings_json.h"

#include <system_error>

namespace vc::settings {
namespace {

// A folder, pipe or device at the settings path was put there by someone on purpose (a link to /dev/null that
// keeps the settings from being saved, say): the load ignored it, and the save leaves it in place as well.
bool holds_something_else(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

std::expected<void, platform::IoError> Settings::save(const std::filesystem::path& path) const {
    if (holds_something_else(path)) {
        return std::unexpected(platform::IoError{"save over something that is not a file", 0});
    }
    if (path.has_parent_path()) {
        if (auto made = platform::create_folders(path.parent_path()); !made) return made;
    }
    const std::filesystem::path tmp = temporary_settings_path(path);
    // Synced before the rename, so a power cut leaves either the old file or the complete new one.
    if (auto written = platform::write_file_synced(tmp, settings_to_json_text(*this)); !written) return written;
    return platform::replace_file(tmp, path);
}

}  // namespace vc::settings
