// platform/private_files.h for Linux: private folders and files, and a held file started as the open file.
// POSIX open/fstat with O_NOFOLLOW, posix_spawn of /proc/self/fd/N, flock for the installer's lock.
// [x] temp folder: $TMPDIR, else /tmp
// [x] private folder: mode 0700; a link, a non-folder, another owner or group/other write refused
// [x] new file: mode 0700, a link or anything but a regular file at the name refused
// [x] held file: a regular file opened without following a link; read until the end
// [x] start: the held descriptor itself, kept open in the child so a script's interpreter can read it
// [x] installer running: someone holds the lock file of the name
// [ ] system shutting down: no such signal here; always false
#include "platform/private_files.h"

#include "platform/linux/detached_spawn.h"
#include "platform/linux/lock_path.h"
#include "platform/linux/unique_fd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace vc::platform {
namespace {

std::unexpected<IoError> last_error(const char* operation) { return std::unexpected(IoError{operation, errno}); }
std::unexpected<IoError> refused(const char* operation, int code) { return std::unexpected(IoError{operation, code}); }

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

void close_handle(std::intptr_t& handle) {
    if (handle >= 0) ::close(fd_of(std::exchange(handle, -1)));
}

// A trailing separator would make the kernel follow a link at the last name despite O_NOFOLLOW.
std::filesystem::path without_trailing_separator(const std::filesystem::path& path) {
    return path.has_filename() || !path.has_parent_path() ? path : path.parent_path();
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t", at);
        if (begin == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(" \t", begin), text.size());
        words.emplace_back(text.substr(begin, end - begin));
        at = end;
    }
    return words;
}

}  // namespace

std::filesystem::path temp_folder() {
    if (auto tmpdir = env_var("TMPDIR")) return path_from_utf8(*tmpdir);
    return "/tmp";
}

std::expected<void, IoError> make_private_folder(const std::filesystem::path& folder) {
    const std::filesystem::path target = without_trailing_separator(folder);
    if (target.has_parent_path()) {
        if (auto made = create_folders(target.parent_path()); !made) return made;
    }
    if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST) return last_error("create folder");

    // Checked through the opened folder, so the answer is about what is there now and not about a name.
    UniqueFd fd(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return last_error("open folder");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return last_error("stat folder");
    if (!S_ISDIR(st.st_mode)) return refused("open folder", ENOTDIR);
    if (st.st_uid != ::geteuid()) return refused("folder owner", EPERM);
    if ((st.st_mode & 022) != 0) return refused("folder mode", EPERM);
    return {};
}

std::expected<NewFile, IoError> NewFile::create(const std::filesystem::path& path) {
    // Non-blocking, so that a pipe at the name fails instead of waiting for a reader.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0700));
    if (fd.get() < 0) return last_error("open");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return last_error("stat");
    if (!S_ISREG(st.st_mode)) return refused("open", EINVAL);
    // A file that was there already keeps its mode through O_CREAT; the program must be startable.
    if (::fchmod(fd.get(), 0700) != 0) return last_error("chmod");
    return NewFile(fd.release());
}

NewFile::NewFile(NewFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        close_handle(handle_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

NewFile::~NewFile() { close_handle(handle_); }

std::expected<void, IoError> NewFile::write(std::span<const std::uint8_t> bytes) {
    if (handle_ < 0) return refused("write", EBADF);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_of(handle_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_error("write");
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

std::expected<void, IoError> NewFile::close() {
    if (handle_ < 0) return refused("close", EBADF);
    // The descriptor is gone whatever close answers; retrying could close someone else's.
    if (::close(fd_of(std::exchange(handle_, -1))) != 0) return last_error("close");
    return {};
}

std::expected<HeldFile, IoError> HeldFile::open(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return last_error("open");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return last_error("stat");
    if (!S_ISREG(st.st_mode)) return refused("open", EINVAL);
    return HeldFile(fd.release(), path);
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        close_handle(handle_);
        handle_ = std::exchange(other.handle_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

HeldFile::~HeldFile() { close_handle(handle_); }

std::expected<std::size_t, IoError> HeldFile::read(std::span<std::uint8_t> buffer) {
    if (handle_ < 0) return refused("read", EBADF);
    for (;;) {
        const ssize_t n = ::read(fd_of(handle_), buffer.data(), buffer.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return last_error("read");
    }
}

bool HeldFile::start(std::string_view parameters) {
    if (handle_ < 0) return false;
    // The child gets the held descriptor under the same number: its /proc/self/fd entry is what is started, and it
    // must stay open across exec, since for a script the kernel hands that name to the interpreter to read.
    // Standard input and output are replaced below, so a held descriptor among them is moved out of their way.
    int held = fd_of(handle_);
    UniqueFd moved(held > 2 ? -1 : ::fcntl(held, F_DUPFD_CLOEXEC, 3));
    if (held <= 2) {
        if (moved.get() < 0) return false;
        held = moved.get();
    }

    std::string program = "/proc/self/fd/" + std::to_string(held);
    std::string name = path_.string();
    std::vector<std::string> words = words_of(parameters);
    std::vector<char*> argv{name.data()};
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The installer outlives nothing of ours that waits for it.
    return spawn_detached(program.c_str(), argv.data(), false, held);
}

bool installer_running(std::string_view name) {
    // Never created here: a lock file nobody made means nobody runs.
    UniqueFd fd(::open(lock_path(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd.get(), LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool system_shutting_down() { return false; }

}  // namespace vc::platform
