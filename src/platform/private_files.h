#pragma once

#include "platform/os.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>

// Files that only this user may touch, and a file held open from its check until it is started: what the update's
// download and its installer are kept in.
namespace vc::platform {

// The user's temporary folder: GetTempPathW on Windows (per user there); $TMPDIR, else /tmp elsewhere.
std::filesystem::path temp_folder();

// Creates `folder` with its missing parents for files only this user may touch. Elsewhere than Windows the folder
// is made with mode 0700, and an existing one is refused when it is a symbolic link, not a folder, owned by
// another user, or writable by group or others. On Windows the per-user temporary folder is private already.
std::expected<void, IoError> make_private_folder(const std::filesystem::path& folder);

// A file being written, created or truncated without following a symbolic link at its name (elsewhere than
// Windows with mode 0700, so that a downloaded program can be started). Closed when destroyed.
class NewFile {
public:
    static std::expected<NewFile, IoError> create(const std::filesystem::path& path);
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // All of `bytes`; writes the system interrupts are repeated.
    std::expected<void, IoError> write(std::span<const std::uint8_t> bytes);
    std::expected<void, IoError> close();

private:
    explicit NewFile(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

// A regular file opened once for reading and held, so that what is checked through it is what gets started: on
// Windows no one may write, rename or delete it while it is held; elsewhere its name is not followed when it is a
// symbolic link, and the very open file is started, so a file put in its place later is not. Closed when destroyed.
class HeldFile {
public:
    static std::expected<HeldFile, IoError> open(const std::filesystem::path& path);
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile();

    // The next bytes, at most buffer.size(); 0 at the end.
    std::expected<std::size_t, IoError> read(std::span<std::uint8_t> buffer);
    // Starts the held file as a program with `parameters` (words separated by blanks, no quoting), while it is
    // still held: ShellExecuteW "open" on Windows, the open descriptor elsewhere. True when it started.
    bool start(std::string_view parameters);
    const std::filesystem::path& path() const { return path_; }

private:
    HeldFile(std::intptr_t handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
    std::intptr_t handle_;
    std::filesystem::path path_;
};

// An installer says it is running: on Windows the named mutex `name` exists; elsewhere a process holds the lock
// file of that name (in the folder of the single-instance lock).
bool installer_running(std::string_view name);

// Windows is shutting down (SM_SHUTTINGDOWN); never elsewhere.
bool system_shutting_down();

}  // namespace vc::platform
