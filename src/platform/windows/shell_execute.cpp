/*
 * Opens a target through the Windows shell and finds the path of the running program.
 */
#include "platform/shell_execute.h"

#include "unicode/utf16.h"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace vc::platform {
namespace {

// ShellExecuteW's HINSTANCE is only a status: above 32 means started.
constexpr INT_PTR kStarted = 32;

// wchar_t is 16 bits wide on Windows, so the units are reinterpreted, not copied; the pointer
// lasts only as long as the string it came from.
const wchar_t* wide_ptr(const std::u16string& units) { return reinterpret_cast<const wchar_t*>(units.c_str()); }

}  // namespace

bool shell_execute(std::string_view target, std::string_view parameters) {
    const std::u16string file = unicode::to_wide(target);
    const std::u16string params = unicode::to_wide(parameters);
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", wide_ptr(file),
                                           parameters.empty() ? nullptr : wide_ptr(params), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > kStarted;
}

std::optional<std::filesystem::path> program_file_path() {
    // Long paths can exceed MAX_PATH; the buffer grows until the whole name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::nullopt;
        // A result equal to the buffer size means the name was cut off. The buffer doubles from
        // 260 units through 16640 to 33280, and a name that does not fit there gives nullopt.
        if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
        if (buffer.size() >= 32768) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace vc::platform
