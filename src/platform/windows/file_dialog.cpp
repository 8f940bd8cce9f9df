/*
 * Shows the system's open or save dialog and waits until the user closes it. One buffer serves
 * both ways: a save's proposed name goes in, the chosen path comes out. The dialog structure only
 * points at the buffer, filter and extension, so these locals must outlive the call. Cancelling
 * and failing both give nullopt.
 */
#include "platform/file_dialog.h"

#include "platform/windows/wide.h"

#include <windows.h>

#include <commdlg.h>
#include <objbase.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace vc::platform {
namespace {

constexpr DWORD kPathUnits = 1024;
constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
static_assert(kOpenFlags == 0x81808 && kSaveFlags == 0x8080A);
#ifdef _WIN64
static_assert(sizeof(OPENFILENAMEW) == 152);
#endif

}  // namespace

std::optional<std::filesystem::path> show_file_dialog(const FileDialogRequest& request) {
    std::vector<wchar_t> buffer(kPathUnits, L'\0');
    if (request.save) {
        const std::wstring name = win::widen(request.proposed_name);
        // Leaves room for the terminating 0: a name of 2000 units is cut to 1023, or to 1022 if
        // the cut would split a surrogate pair.
        std::size_t n = std::min<std::size_t>(name.size(), kPathUnits - 1);
        if (n > 0 && n < name.size() && IS_HIGH_SURROGATE(name[n - 1])) --n;  // never half a pair
        std::copy_n(name.begin(), n, buffer.begin());
    }
    const std::u16string filter16 = file_dialog_filter(request.type_label, request.extension);
    // Copied by iterators because a filter holds 0 units between its parts, where a copy from a
    // bare pointer would stop.
    const std::wstring filter(filter16.begin(), filter16.end());
    const std::wstring extension = win::widen(request.extension);

    // Fails if the thread already uses another COM threading model; the dialog is shown all the
    // same.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = reinterpret_cast<HWND>(request.owner.window);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kPathUnits;
    ofn.lpstrDefExt = extension.c_str();
    ofn.Flags = request.save ? kSaveFlags : kOpenFlags;
    const BOOL chosen = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // Only a successful initialisation may be balanced.
    if (SUCCEEDED(com)) CoUninitialize();

    if (!chosen) return std::nullopt;
    const std::wstring path(buffer.data(), wcsnlen(buffer.data(), kPathUnits));
    if (path.empty()) return std::nullopt;
    return std::filesystem::path(path);
}

}  // namespace vc::platform
