#pragma once

#include <windows.h>

// Callbacks on the UI thread's windows, for the Win32 shell and the program entry.
namespace vc::platform::win {

// The class of the shell's main window; the Win32 shell registers its window under this name.
inline constexpr wchar_t kMainWindowClass[] = L"VESKORACHAT_MAIN";

// EnumThreadWindows callback: stores the first visible main window where lparam (an HWND*) points and stops.
BOOL CALLBACK find_overlay_window(HWND hwnd, LPARAM lparam);

// WH_CBT hook: refuses every activation, so a test-mode window never takes the focus.
LRESULT CALLBACK cbt_hook_proc(int code, WPARAM wparam, LPARAM lparam);

}  // namespace vc::platform::win
