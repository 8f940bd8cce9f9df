#include "settings/settings.h"
#include "settings/settings_json.h"

namespace vc::settings {

std::expected<void, platform::IoError> Settings::save(const std::filesystem::path& path) const {
    if (path.has_parent_path()) {
        if (auto made = platform::create_folders(path.parent_path()); !made) return made;
    }
    const std::filesystem::path tmp = temporary_settings_path(path);
    // Synced before the rename, so a power cut leaves either the old file or the complete new one.
    if (auto written = platform::write_file_synced(tmp, settings_to_json_text(*this)); !written) return written;
    return platform::replace_file(tmp, path);
}

}  // namespace vc::settings
