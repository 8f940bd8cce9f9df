// platform/private_files.h for Windows: private folders and files, and a held file started while it is held.
// Win32 CreateFileW share modes and reparse-point checks, ShellExecuteW, OpenMutexW, GetSystemMetrics.
// [x] temp folder: GetTempPathW, per user already
// [x] private folder: created with its parents; a reparse point or a non-folder refused
// [x] new file: a reparse point at the name refused, written with no sharing
// [x] held file: read sharing only, so no one writes, renames or deletes it while it is held
// [x] start: ShellExecuteW "open" while the handle is open; the loader only needs read sharing
// [x] installer running: its named mutex exists
// [x] system shutting down: SM_SHUTTINGDOWN
#include "platform/private_files.h"

#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <utility>

namespace vc::platform {
namespace {

std::unexpected<IoError> last_error(const char* operation) {
    return std::unexpected(IoError{operation, static_cast<int>(GetLastError())});
}
std::unexpected<IoError> refused(const char* operation, DWORD code) {
    return std::unexpected(IoError{operation, static_cast<int>(code)});
}

// ShellExecuteW's HINSTANCE is only a status: above 32 means started.
constexpr INT_PTR kStarted = 32;

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t none() { return reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE); }

void close_handle(std::intptr_t& handle) {
    if (handle != none()) CloseHandle(handle_of(std::exchange(handle, none())));
}

// Only a plain file on a disk: not a link or junction (a reparse point), not a folder, not a pipe or device.
std::expected<void, IoError> plain_file(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK) return refused("open", ERROR_CANT_ACCESS_FILE);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return last_error("file information");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return refused("open", ERROR_CANT_ACCESS_FILE);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return refused("open", ERROR_DIRECTORY);
    return {};
}

}  // namespace

std::filesystem::path temp_folder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) return std::filesystem::path(L".");
    return std::filesystem::path(std::wstring(buffer, n));
}

std::expected<void, IoError> make_private_folder(const std::filesystem::path& folder) {
    if (auto made = create_folders(folder); !made) return made;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return last_error("folder attributes");
    // A junction or link could lead the files anywhere, such as a folder others can write.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return refused("open folder", ERROR_CANT_ACCESS_FILE);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return refused("open folder", ERROR_DIRECTORY);
    return {};
}

std::expected<NewFile, IoError> NewFile::create(const std::filesystem::path& path) {
    // CREATE_ALWAYS would write through a link at the name; one found there is refused, and one put there after
    // this look is not followed (FILE_FLAG_OPEN_REPARSE_POINT) and is refused once open.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return refused("open", ERROR_CANT_ACCESS_FILE);
    }
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return last_error("open");
    if (auto plain = plain_file(file.get()); !plain) return std::unexpected(plain.error());
    return NewFile(reinterpret_cast<std::intptr_t>(file.release()));
}

NewFile::NewFile(NewFile&& other) noexcept : handle_(std::exchange(other.handle_, none())) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        close_handle(handle_);
        handle_ = std::exchange(other.handle_, none());
    }
    return *this;
}

NewFile::~NewFile() { close_handle(handle_); }

std::expected<void, IoError> NewFile::write(std::span<const std::uint8_t> bytes) {
    if (handle_ == none()) return refused("write", ERROR_INVALID_HANDLE);
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD n = 0;
        if (!WriteFile(handle_of(handle_), bytes.data(), chunk, &n, nullptr)) return last_error("write");
        bytes = bytes.subspan(n);
    }
    return {};
}

std::expected<void, IoError> NewFile::close() {
    if (handle_ == none()) return refused("close", ERROR_INVALID_HANDLE);
    if (!CloseHandle(handle_of(std::exchange(handle_, none())))) return last_error("close");
    return {};
}

std::expected<HeldFile, IoError> HeldFile::open(const std::filesystem::path& path) {
    // Read sharing only: no one may open it for writing, nor rename or delete it, until it is closed.
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) return last_error("open");
    if (auto plain = plain_file(file.get()); !plain) return std::unexpected(plain.error());
    return HeldFile(reinterpret_cast<std::intptr_t>(file.release()), path);
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : handle_(std::exchange(other.handle_, none())), path_(std::move(other.path_)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        close_handle(handle_);
        handle_ = std::exchange(other.handle_, none());
        path_ = std::move(other.path_);
    }
    return *this;
}

HeldFile::~HeldFile() { close_handle(handle_); }

std::expected<std::size_t, IoError> HeldFile::read(std::span<std::uint8_t> buffer) {
    if (handle_ == none()) return refused("read", ERROR_INVALID_HANDLE);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    DWORD n = 0;
    if (!ReadFile(handle_of(handle_), buffer.data(), chunk, &n, nullptr)) return last_error("read");
    return n;
}

bool HeldFile::start(std::string_view parameters) {
    if (handle_ == none()) return false;
    // Still held: the loader opens the image for reading and executing, which read sharing allows.
    const std::wstring params = win::widen(parameters);
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", path_.c_str(), params.empty() ? nullptr : params.c_str(),
                                           nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > kStarted;
}

bool installer_running(std::string_view name) {
    const std::wstring wide = win::widen(name);
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, wide.c_str());
    // A mutex we may not open (an elevated installer's) is there all the same.
    if (mutex == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    CloseHandle(mutex);
    return true;
}

bool system_shutting_down() { return GetSystemMetrics(SM_SHUTTINGDOWN) != 0; }

}  // namespace vc::platform
