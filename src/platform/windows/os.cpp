/*
 * Wraps Win32 calls for environment variables, the command line, the process id and whole-file
 * reads and writes. Text crosses between UTF-8 and UTF-16 here, and failed writes and renames
 * carry the failing step's name with the system's error code, while reads only tell unreadable
 * from too large.
 */
#include "platform/os.h"

#include "platform/bounded_read.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace vc::platform {
namespace {

// Call it straight after the failing call, before another API call replaces the thread's error
// code. In a return statement it runs before local handles are closed.
std::unexpected<IoError> last_error(const char* operation) {
    return std::unexpected(IoError{operation, static_cast<int>(GetLastError())});
}

}  // namespace

std::optional<std::string> env_var(std::string_view name) {
    const std::wstring wname = win::widen(name);
    const DWORD size = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    // The size counts the closing zero: "abc" gives 4, an empty value 1 and an unset one 0, so
    // empty and unset both yield nullopt.
    if (size <= 1) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD written = GetEnvironmentVariableW(wname.c_str(), value.data(), size);
    // On success the count leaves out the zero, so it is below size; a value that grew between the
    // two calls gives size or more.
    if (written == 0 || written >= size) return std::nullopt;
    value.resize(written);
    return win::narrow(value);
}

std::optional<std::u16string> windows_command_line() {
    const wchar_t* line = GetCommandLineW();
    if (line == nullptr) return std::nullopt;
    const std::wstring_view view(line);
    return std::u16string(view.begin(), view.end());
}

std::filesystem::path roaming_app_data_dir() {
    if (auto appdata = env_var("APPDATA")) return path_from_utf8(*appdata);
    return ".";
}

std::expected<std::string, RegularFileError> read_regular_file(const std::filesystem::path& path,
                                                               std::size_t max_bytes) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info)) {
        return std::unexpected(RegularFileError::Unreadable);
    }
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return std::unexpected(RegularFileError::Unreadable);
    }
    // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
    const ULONGLONG size = (ULONGLONG{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size > max_bytes) return std::unexpected(RegularFileError::TooLarge);

    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Pipes and devices answer to a name as well; only a file on a disk is read.
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) {
        return std::unexpected(RegularFileError::Unreadable);
    }

    // The limit is passed on because the size was taken before the file was opened and may have
    // changed since. At the end of the file ReadFile succeeds with n at 0.
    return read_at_most(max_bytes, [&](char* buf, std::size_t size) -> std::optional<std::size_t> {
        DWORD n = 0;
        if (!ReadFile(file.get(), buf, static_cast<DWORD>(size), &n, nullptr)) return std::nullopt;
        return n;
    });
}

std::expected<void, IoError> write_file_synced(const std::filesystem::path& path, std::string_view bytes) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return last_error("open");
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so a 3 GiB text needs at least three passes.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD n = 0;
        if (!WriteFile(file.get(), bytes.data(), chunk, &n, nullptr)) return last_error("write");
        bytes.remove_prefix(n);
    }
    if (!FlushFileBuffers(file.get())) return last_error("flush");
    // release() gives up ownership first, so the handle is closed once and a failed close can
    // still be reported.
    if (!CloseHandle(file.release())) return last_error("close");
    return {};
}

std::expected<void, IoError> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_error("rename");
    }
    return {};
}

std::uint32_t process_id() { return GetCurrentProcessId(); }

}  // namespace vc::platform
