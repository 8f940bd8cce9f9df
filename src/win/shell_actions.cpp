/*
 * Opens web links after checking their scheme, and decides from the program's path whether it is
 * installed under Program Files. Both take their outside dependency as a parameter, a launcher or
 * an environment lookup, and the overload without parameters supplies the real path and
 * environment.
 */
#include "win/shell_actions.h"

#include "platform/os.h"
#include "platform/shell_execute.h"
#include "unicode/case.h"

namespace vc::win {
namespace {

bool launch_with(const Launcher& launch, std::string_view target, std::string_view parameters) {
    // An empty launcher, the default of open_url, selects the platform's own call.
    return launch ? launch(target, parameters) : platform::shell_execute(target, parameters);
}

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (unicode::ascii_lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

// A scheme the browser handles and something after it.
bool is_web_address(std::string_view target) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (starts_with_ascii_nocase(target, scheme) && target.size() > scheme.size()) return true;
    }
    return false;
}

}  // namespace

void open_url(bool suppress, std::string_view target, const Launcher& launch) {
    if (suppress || !is_web_address(target)) return;
    (void)launch_with(launch, target, {});
}

bool installed_for_all_users() {
    return installed_for_all_users(platform::program_file_path(),
                                   [](std::string_view name) { return platform::env_var(name); });
}

bool installed_for_all_users(const std::optional<std::filesystem::path>& program_file, const EnvLookup& env) {
    // An unknown program path counts as not installed for all users.
    if (!program_file || program_file->empty()) return false;
    const std::string program = unicode::to_lower(platform::path_to_utf8(*program_file));
    // A 32-bit process on 64-bit Windows sees the x86 folder under ProgramFiles, and ProgramW6432
    // names the 64-bit one, so all three are tried. An unset variable is skipped and the others
    // still count.
    for (const std::string_view name : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        const std::optional<std::string> value = env(name);
        if (!value) continue;
        std::string folder = unicode::to_lower(*value);
        while (folder.ends_with('\\')) folder.pop_back();
        // A value of only backslashes would make every UNC path count as installed.
        if (folder.empty()) continue;
        // The closing backslash makes the match end at a folder boundary: without it, "C:\Program
        // Files Extra\app.exe" would count as lying in "C:\Program Files".
        folder.push_back('\\');
        if (program.starts_with(folder)) return true;
    }
    return false;
}

}  // namespace vc::win
