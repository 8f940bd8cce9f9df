#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Opening web links through the desktop, and where the program is installed.
namespace vc::win {

// Starts `target` with `parameters` through the desktop; true when it started. Tests record instead.
using Launcher = std::function<bool(std::string_view target, std::string_view parameters)>;

// Opens a web link in the browser unless `suppress` is set (callers set it outside normal mode). Anything but an
// http or https address is refused: a file path or another scheme would start a program. Failures are ignored.
void open_url(bool suppress, std::string_view target, const Launcher& launch = {});

// An environment variable's value; nothing when unset or empty.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// True when the program's file lies inside one of the Program Files folders, where an installer needs
// administrator rights. Compared without case, as Windows paths are.
bool installed_for_all_users();
bool installed_for_all_users(const std::optional<std::filesystem::path>& program_file, const EnvLookup& env);

}  // namespace vc::win
