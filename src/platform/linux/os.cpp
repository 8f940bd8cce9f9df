/*
 * Environment lookups, size-limited reads and synced writes over POSIX calls, with system call
 * failures returned as values. A read checks the path, then the open descriptor, and only then
 * takes bytes. write_file_synced truncates its target in place, so a reader can meet a partial
 * file; replace_file swaps a finished file in with one rename.
 */
#include "platform/os.h"

#include "platform/bounded_read.h"
#include "platform/linux/unique_fd.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vc::platform {
namespace {

// errno is copied while the return value is built, before cleanup in the caller can overwrite it.
std::unexpected<IoError> last_error(const char* operation) { return std::unexpected(IoError{operation, errno}); }

std::expected<void, RegularFileError> regular_within(const struct stat& st, std::size_t max_bytes) {
    if (!S_ISREG(st.st_mode) || st.st_size < 0) return std::unexpected(RegularFileError::Unreadable);
    // The size is known not to be negative here, so the cast keeps its value. A file of exactly
    // max_bytes passes.
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return std::unexpected(RegularFileError::TooLarge);
    return {};
}

}  // namespace

std::optional<std::string> env_var(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    // A variable set to nothing counts as unset, so an empty XDG_CONFIG_HOME falls through to HOME
    // in roaming_app_data_dir.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<std::u16string> windows_command_line() { return std::nullopt; }

std::filesystem::path roaming_app_data_dir() {
    if (auto appdata = env_var("APPDATA")) return path_from_utf8(*appdata);
    if (auto config = env_var("XDG_CONFIG_HOME")) return path_from_utf8(*config);
    if (auto home = env_var("HOME")) return path_from_utf8(*home) / ".config";
    return ".";
}

std::expected<std::string, RegularFileError> read_regular_file(const std::filesystem::path& path,
                                                               std::size_t max_bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(RegularFileError::Unreadable);
    if (auto ok = regular_within(st, max_bytes); !ok) return std::unexpected(ok.error());

    // Non-blocking, and checked again once open: the path may have been swapped for a pipe in between.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return std::unexpected(RegularFileError::Unreadable);
    if (auto ok = regular_within(st, max_bytes); !ok) return std::unexpected(ok.error());

    // The size check holds only for the moment of fstat; the file can still grow, so the limit
    // goes along to the read.
    return read_at_most(max_bytes, [&](char* buf, std::size_t size) -> std::optional<std::size_t> {
        for (;;) {
            const ssize_t n = ::read(fd.get(), buf, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return std::nullopt;
        }
    });
}

std::expected<void, IoError> write_file_synced(const std::filesystem::path& path, std::string_view bytes) {
    // Non-blocking, so that a pipe at the path fails the open instead of waiting for a reader.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644));
    if (fd.get() < 0) return last_error("open");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_error("write");
        }
        // A write may accept only part: if 4 of 10 bytes went out, the next round sends the other
        // 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd.get()) != 0) return last_error("fsync");
    // release gives up ownership so the descriptor is closed once, here, where an error can still
    // be reported.
    if (::close(fd.release()) != 0) return last_error("close");
    return {};
}

std::expected<void, IoError> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Fails with EXDEV when the two paths are on different file systems.
    if (std::rename(from.c_str(), to.c_str()) != 0) return last_error("rename");
    return {};
}

std::uint32_t process_id() { return static_cast<std::uint32_t>(getpid()); }

}  // namespace vc::platform
