#pragma once

#include "platform/input_collector.h"
#include "platform/shell.h"
#include "platform/windows/input_messages_win32.h"

#include <windows.h>

#include <cstdint>

// The shell's main window: its class (the one the program's entry looks its window up by), creation and window
// procedure. The procedure writes what it sees into WindowEvents, which the shell reads once per frame.
namespace vc::platform::win {

// X11 has the same bound; on Windows WM_SIZE and WM_MOVE carry sizes and positions in 16 bits.
inline constexpr std::int32_t kMaxWindowEdge = 32767;

struct WindowEvents {
    InputCollector input;
    Utf16Joiner typing;
    CursorShape cursor = CursorShape::Arrow;
    bool follow_dpi = true;         // a change of the monitor's DPI resizes the window to keep its logical size
    bool close_pending = false;     // WM_CLOSE (Alt+F4, the task bar) since the shell last looked
    bool destroyed = false;         // the window is gone
    bool displays_changed = false;  // WM_DISPLAYCHANGE: resolutions or refresh rates may differ now
};

// Registers the window class for as long as it lives; `ok` false when the system refused.
class MainWindowClass {
public:
    MainWindowClass();
    ~MainWindowClass();
    MainWindowClass(const MainWindowClass&) = delete;
    MainWindowClass& operator=(const MainWindowClass&) = delete;

    bool ok() const { return atom_ != 0; }

private:
    ATOM atom_ = 0;
};

// A hidden borderless popup of the configured client size (times the display scale when high_dpi), on top when
// floating; null when it could not be made. Destroyed with the object; `events` must outlive it.
class MainWindow {
public:
    MainWindow(const WindowConfig& config, WindowEvents& events);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

}  // namespace vc::platform::win
