#include "platform/windows/main_window_win32.h"

#include "platform/windows/cursor_shapes_win32.h"
#include "platform/windows/thread_windows.h"
#include "platform/windows/wide.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vc::platform::win {
namespace {

// Borderless; the system menu and minimise box let the task bar minimise and restore it.
constexpr DWORD kStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr UINT kKeepZOrderNoActivate = SWP_NOZORDER | SWP_NOACTIVATE;

WindowEvents* events_of(HWND hwnd) { return reinterpret_cast<WindowEvents*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

std::optional<KeyMessage> next_key_message(HWND hwnd) {
    MSG next{};
    if (PeekMessageW(&next, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) == FALSE) return std::nullopt;
    return KeyMessage{next.message, next.wParam, next.lParam, next.time};
}

void on_key(HWND hwnd, WindowEvents& events, UINT message, WPARAM wparam, LPARAM lparam) {
    const KeyMessage current{message, wparam, lparam, static_cast<DWORD>(GetMessageTime())};
    if (wparam == VK_CONTROL && is_altgr_control(current, next_key_message(hwnd))) return;
    const std::optional<Key> key = key_from_message(wparam, lparam);
    if (!key) return;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        events.input.key_down(*key);
    } else {
        events.input.key_up(*key);
    }
}

// Keys released while another window had the focus would otherwise stay held.
void release_keys(InputCollector& input) {
    for (std::size_t i = 0; i < key_count; ++i) {
        if (input.state().keys_held[i]) input.key_up(static_cast<Key>(i));
    }
}

void on_button(HWND hwnd, WindowEvents& events, MouseButton button, bool down) {
    if (down) {
        events.input.button_down(button);
        // Keeps the release coming when it happens outside the window.
        SetCapture(hwnd);
        return;
    }
    events.input.button_up(button);
    if (events.input.state().buttons_held.none()) ReleaseCapture();
}

void on_character(WindowEvents& events, WPARAM unit) {
    const std::optional<char32_t> c = events.typing.feed(static_cast<wchar_t>(unit));
    if (c && is_text_character(*c)) events.input.character(*c);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (message == WM_GETMINMAXINFO) {
        // The default limit is the screen's size, but a screenshot may be taken larger than the screen.
        reinterpret_cast<MINMAXINFO*>(lparam)->ptMaxTrackSize = {kMaxWindowEdge, kMaxWindowEdge};
        return 0;
    }
    WindowEvents* events = events_of(hwnd);
    if (events == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);

    switch (message) {
        case WM_CLOSE:
            events->close_pending = true;  // the shell decides whether the window closes
            return 0;
        case WM_DESTROY:
            events->destroyed = true;
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            on_key(hwnd, *events, message, wparam, lparam);
            return 0;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            on_key(hwnd, *events, message, wparam, lparam);
            break;  // Alt+F4 is the system's
        case WM_SYSCOMMAND:
            // Alt or F10 alone would enter the menu mode of a window that has no menu and swallow the next key.
            if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
            break;
        case WM_CHAR:
            on_character(*events, wparam);
            return 0;
        case WM_SYSCHAR:
            return 0;  // no menu mnemonics, and no beep for their absence
        case WM_UNICHAR:
            if (wparam == UNICODE_NOCHAR) return TRUE;  // yes, this window takes UTF-32 characters
            if (is_text_character(static_cast<char32_t>(wparam)))
                events->input.character(static_cast<char32_t>(wparam));
            return 0;
        case WM_KILLFOCUS:
            release_keys(events->input);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            on_button(hwnd, *events, MouseButton::Left, message == WM_LBUTTONDOWN);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            on_button(hwnd, *events, MouseButton::Right, message == WM_RBUTTONDOWN);
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            on_button(hwnd, *events, MouseButton::Middle, message == WM_MBUTTONDOWN);
            return 0;
        case WM_MOUSEWHEEL:
            events->input.scroll(0, wheel_steps(wparam));
            return 0;
        case WM_MOUSEHWHEEL:
            // Tilting right is positive here, but positive x scrolls left in the shell, as on X11.
            events->input.scroll(-wheel_steps(wparam), 0);
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lparam) == HTCLIENT) {
                SetCursor(LoadCursorW(nullptr, system_cursor_id(events->cursor)));
                return TRUE;
            }
            break;
        case WM_DPICHANGED:
            if (events->follow_dpi) {
                const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
                SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                             suggested.bottom - suggested.top, kKeepZOrderNoActivate);
            }
            return 0;
        case WM_DISPLAYCHANGE:
            events->displays_changed = true;
            break;
        case WM_ERASEBKGND:
            return 1;  // OpenGL draws every pixel; erasing would flash the class brush
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

MainWindowClass::MainWindowClass() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC;  // OpenGL keeps one device context for the window's life
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kMainWindowClass;
    atom_ = RegisterClassExW(&window_class);
}

MainWindowClass::~MainWindowClass() {
    if (atom_ != 0) UnregisterClassW(kMainWindowClass, GetModuleHandleW(nullptr));
}

MainWindow::MainWindow(const WindowConfig& config, WindowEvents& events) {
    const DWORD ex_style = config.floating ? WS_EX_TOPMOST : 0;
    const int width = std::clamp(config.width, 1, kMaxWindowEdge);
    const int height = std::clamp(config.height, 1, kMaxWindowEdge);
    // Popups ignore CW_USEDEFAULT and start at the origin; the program places the window itself.
    hwnd_ = CreateWindowExW(ex_style, kMainWindowClass, widen(config.title).c_str(), kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), &events);
    if (hwnd_ == nullptr) return;
    UINT dpi = GetDpiForWindow(hwnd_);
    if (dpi == 0) dpi = USER_DEFAULT_SCREEN_DPI;
    const double scale = config.high_dpi ? dpi / static_cast<double>(USER_DEFAULT_SCREEN_DPI) : 1.0;
    RECT outer{0, 0, std::clamp(static_cast<int>(std::lround(width * scale)), 1, kMaxWindowEdge),
               std::clamp(static_cast<int>(std::lround(height * scale)), 1, kMaxWindowEdge)};
    AdjustWindowRectExForDpi(&outer, kStyle, FALSE, ex_style, dpi);
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | kKeepZOrderNoActivate);
}

MainWindow::~MainWindow() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

}  // namespace vc::platform::win
