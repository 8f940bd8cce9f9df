#pragma once

#include <filesystem>
#include <string_view>

// Where the lock file of a name lives, shared by the single-instance claim and the check for a running installer.
namespace vc::platform {

// $XDG_RUNTIME_DIR/<name>.lock, else <temporary folder>/<name>-<uid>.lock.
std::filesystem::path lock_path(std::string_view name);

}  // namespace vc::platform
