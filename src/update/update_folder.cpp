/*
 * Names the files of the update folder and clears out old ones. Cleaning matches names by prefix
 * and not by version, so leftovers of other versions go as well. It works on whatever it can and
 * reports nothing, so a caller cannot tell whether a file stayed behind.
 */
#include "update/update_folder.h"

#include "platform/os.h"
#include "platform/private_files.h"
#include "unicode/case.h"
#include "unicode/utf8.h"

#include <exception>
#include <optional>
#include <system_error>

namespace vc::update {
namespace {

// Compared with a lower-cased name, so it must itself be lower case although installer_stem writes
// capitals.
constexpr std::string_view kInstallerPrefix = "veskora-chat-setup-";

std::string installer_stem(std::string_view version) { return "VESKORA-Chat-Setup-" + std::string(version); }

// The entry's name as UTF-8, or nothing when it is not valid Unicode (a lone surrogate on Windows, stray bytes
// elsewhere).
std::optional<std::string> utf8_name(const std::filesystem::path& name) {
    std::string text;
    try {
        // The conversion may throw for a name it cannot express; that entry is then skipped
        // instead of ending the whole clean-up.
        text = platform::path_to_utf8(name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!unicode::is_valid_utf8(text)) return std::nullopt;
    return text;
}

// Takes a copy because it lower-cases in place. The prefix "pending.json" also covers
// "pending.json.sig", so the signature needs no test of its own.
bool is_update_file_name(std::string name) {
    for (char& c : name) c = unicode::ascii_lower(c);
    return name.starts_with(kInstallerPrefix) || name.starts_with(kPendingManifestName);
}

}  // namespace

std::filesystem::path default_update_folder() { return platform::temp_folder() / "VESKORA Chat Update"; }

std::string installer_file_name(std::string_view version) { return installer_stem(version) + ".exe"; }

std::string partial_file_name(std::string_view version) { return installer_stem(version) + ".part"; }

void clean_update_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return;
        const std::filesystem::path& path = it->path();
        const std::optional<std::string> name = utf8_name(path.filename());
        if (!name || !is_update_file_name(*name)) continue;
        // A symbolic link is not a regular file here, whatever it points at.
        std::error_code status_ec;
        // symlink_status looks at the link itself. If it fails, the type it returns is not a
        // regular file, so the entry is left alone.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, status_ec))) continue;
        std::error_code ignored;
        // A file that cannot be deleted stays, and the loop goes on to the next one.
        std::filesystem::remove(path, ignored);
    }
}

}  // namespace vc::update
