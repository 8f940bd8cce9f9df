#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The desktop's own "open" for files and web addresses, and the program's own file.
namespace vc::platform {

// Hands `target` with `parameters` to the desktop's open action (ShellExecuteW "open" on Windows, xdg-open
// elsewhere) as plain arguments, never through a command interpreter. True when it was started. xdg-open takes
// no parameters and would read a leading '-' as an option, so there such requests are refused, not half-done.
bool shell_execute(std::string_view target, std::string_view parameters);

// The running program's file; nothing when the system cannot say.
std::optional<std::filesystem::path> program_file_path();

}  // namespace vc::platform
