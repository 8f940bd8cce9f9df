#include "platform/shell_execute.h"

#include "platform/linux/detached_spawn.h"

#include <string>

namespace vc::platform {

bool shell_execute(std::string_view target, std::string_view parameters) {
    if (!parameters.empty() || target.empty() || target.front() == '-') return false;
    std::string program = "xdg-open";
    std::string argument(target);
    char* argv[] = {program.data(), argument.data(), nullptr};

    // xdg-open may stay until the program it started ends; nothing waits for it.
    return spawn_detached(argv[0], argv, true);
}

std::optional<std::filesystem::path> program_file_path() {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || path.empty()) return std::nullopt;
    return path;
}

}  // namespace vc::platform
