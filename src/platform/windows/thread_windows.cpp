#include "platform/windows/thread_windows.h"

#include "platform/activation_guard.h"

#include <cwchar>
#include <iterator>

namespace vc::platform {
namespace win {

BOOL CALLBACK find_overlay_window(HWND hwnd, LPARAM lparam) {
    wchar_t name[64] = {};
    const int n = GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    const bool visible = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (n > 0 && std::wcscmp(name, kMainWindowClass) == 0 && visible) {
        *reinterpret_cast<HWND*>(lparam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

LRESULT CALLBACK cbt_hook_proc(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) return 1;
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace win

void refuse_window_activation() {
    // No module handle: the hook is for this thread only, and stays until the process ends.
    SetWindowsHookExW(WH_CBT, win::cbt_hook_proc, nullptr, GetCurrentThreadId());
}

}  // namespace vc::platform
