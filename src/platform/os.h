#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Files, environment and folders of the operating system.
namespace vc::platform {

// An operating-system error: what was attempted and the system's own code.
struct IoError {
    std::string operation;
    int code = 0;
};

// Paths are held as std::filesystem::path; text crossing into them is UTF-8 on every target.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// The value of an environment variable as UTF-8; nothing when it is unset or empty.
std::optional<std::string> env_var(std::string_view name);

// The folder for per-user roaming application data: %APPDATA% when set; elsewhere than Windows the XDG config
// folder; "." when no such folder can be named.
std::filesystem::path roaming_app_data_dir();

// The process's command line as Windows keeps it (one UTF-16 string); nothing elsewhere, where main's argument
// vector is the command line.
std::optional<std::u16string> windows_command_line();

enum class RegularFileError : std::uint8_t {
    Unreadable,  // missing, not a regular file (a folder, pipe or device), or a read failed
    TooLarge,    // more than the limit, by its size or by what was read
};

inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

// Reads a whole file that may be anything at all: only a regular file is opened, without blocking, and never more
// than max_bytes + 1 bytes are read, so a pipe cannot hang the caller and nothing can exhaust memory past the limit.
std::expected<std::string, RegularFileError> read_regular_file(const std::filesystem::path& path,
                                                               std::size_t max_bytes = kNoSizeLimit);

// Creates or truncates the file, writes the bytes and flushes them to the disk before returning.
std::expected<void, IoError> write_file_synced(const std::filesystem::path& path, std::string_view bytes);

// Renames `from` over `to`, replacing `to` when it exists.
std::expected<void, IoError> replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates a folder with all its missing ancestors; an existing folder is fine.
std::expected<void, IoError> create_folders(const std::filesystem::path& path);

// This process's id.
std::uint32_t process_id();

}  // namespace vc::platform
