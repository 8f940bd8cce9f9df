// WindowServices on Win32: window styles, DWM and the z-order of the main window's HWND.
// [x] click-through, no-activate, topmost / not topmost / bottom, show, hide, activate, move and resize
// [x] work areas, polled cursor and primary button (swap honoured), the window under the cursor
// [x] base style, blur-behind without blur, layered alpha, drops refused, small and big icons
// [x] the windows above ours and the foreground process, for the topmost guard
// [x] the styles in force: WS_EX_TRANSPARENT, WS_EX_NOACTIVATE and WS_EX_TOPMOST read back from GWL_EXSTYLE
#include "platform/window_services.h"

#include <windows.h>

#include <dwmapi.h>
#include <ole2.h>
#include <shellapi.h>

namespace vc::platform {
namespace {

constexpr UINT kKeepRectNoActivate = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
// Borderless, but with a system menu and a minimise box so that the task bar can minimise and restore it.
constexpr LONG_PTR kBaseStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
// The icon format version CreateIconFromResourceEx expects.
constexpr DWORD kIconVersion = 0x30000;

PixelRect from_rect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

HWND insert_after(ZOrder order) {
    return order == ZOrder::Topmost ? HWND_TOPMOST : order == ZOrder::NotTopmost ? HWND_NOTOPMOST : HWND_BOTTOM;
}

// The compositor takes the window's per-pixel alpha once blur-behind is on; a region no pixel lies in keeps it
// from blurring anything.
void enable_alpha_without_blur(HWND hwnd) {
    const HRGN nowhere = CreateRectRgn(0, 0, -1, -1);
    DWM_BLURBEHIND blur{};
    blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
    blur.fEnable = TRUE;
    blur.hRgnBlur = nowhere;
    blur.fTransitionOnMaximized = FALSE;
    DwmEnableBlurBehindWindow(hwnd, &blur);
    if (nowhere != nullptr) DeleteObject(nowhere);
}

HICON icon_from_png(const PngIcon& icon) {
    if (icon.png.empty()) return nullptr;
    // The call only reads the bytes; its parameter is not const.
    auto* bytes = const_cast<BYTE*>(icon.png.data());
    return CreateIconFromResourceEx(bytes, static_cast<DWORD>(icon.png.size()), TRUE, kIconVersion, icon.edge,
                                    icon.edge, LR_DEFAULTCOLOR);
}

class Win32WindowServices final : public WindowServices {
public:
    explicit Win32WindowServices(HWND hwnd) : hwnd_(hwnd) {}

    void set_click_through(bool on) override {
        LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & ~LONG_PTR{WS_EX_TRANSPARENT | WS_EX_LAYERED};
        ex |= WS_EX_LAYERED;
        if (on) ex |= WS_EX_TRANSPARENT;
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex);
        // Style changes only take effect once the frame is recomputed.
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, kKeepRectNoActivate | SWP_NOZORDER | SWP_FRAMECHANGED);
    }

    void set_no_activate(bool on) override {
        const LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
        const LONG_PTR wanted = on ? (ex | WS_EX_NOACTIVATE) : (ex & ~LONG_PTR{WS_EX_NOACTIVATE});
        if (wanted != ex) SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, wanted);
    }

    void set_z_order(ZOrder order) override {
        SetWindowPos(hwnd_, insert_after(order), 0, 0, 0, 0, kKeepRectNoActivate);
    }

    void put_back_on_top() override {
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, kKeepRectNoActivate | SWP_NOOWNERZORDER);
    }

    void show_no_activate() override { ShowWindow(hwnd_, SW_SHOWNA); }
    void hide() override { ShowWindow(hwnd_, SW_HIDE); }
    void activate() override { SetForegroundWindow(hwnd_); }
    bool minimised() const override { return IsIconic(hwnd_) != FALSE; }

    AppliedStyles applied_styles() const override {
        const LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
        return {(ex & WS_EX_TRANSPARENT) != 0, (ex & WS_EX_NOACTIVATE) != 0, (ex & WS_EX_TOPMOST) != 0};
    }

    PixelRect window_rect() const override {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return from_rect(r);
    }

    void set_window_rect(PixelRect rect) override {
        SetWindowPos(hwnd_, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    std::optional<PixelRect> monitor_work_area() const override {
        const HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (monitor == nullptr || GetMonitorInfoW(monitor, &info) == FALSE) return std::nullopt;
        return from_rect(info.rcWork);
    }

    std::optional<PixelRect> desktop_work_area() const override {
        RECT r{};
        if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0) == FALSE) return std::nullopt;
        return from_rect(r);
    }

    std::optional<PointerState> pointer() const override {
        POINT p{};
        if (GetCursorPos(&p) == FALSE) return std::nullopt;
        // The physical button, so that a swapped mouse still reports its primary one.
        const int primary = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
        return PointerState{p.x, p.y, (GetAsyncKeyState(primary) & 0x8000) != 0};
    }

    // A child window the shell may draw in still counts as ours.
    bool owns_point(std::int32_t x, std::int32_t y) const override {
        const HWND under = WindowFromPoint(POINT{x, y});
        return under != nullptr && GetAncestor(under, GA_ROOT) == hwnd_;
    }

    void apply_base_style(ZOrder order) override {
        SetWindowLongPtrW(hwnd_, GWL_STYLE, kBaseStyle);
        enable_alpha_without_blur(hwnd_);
        const LONG_PTR ex =
            GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & ~LONG_PTR{WS_EX_WINDOWEDGE | WS_EX_APPWINDOW | WS_EX_LAYERED};
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex | WS_EX_LAYERED | WS_EX_APPWINDOW);
        SetLayeredWindowAttributes(hwnd_, 0, 255, LWA_ALPHA);
        SetWindowPos(hwnd_, insert_after(order), 0, 0, 0, 0, kKeepRectNoActivate | SWP_FRAMECHANGED);
        // Neither shell drops (WM_DROPFILES) nor an OLE drop target that a library may have registered.
        DragAcceptFiles(hwnd_, FALSE);
        RevokeDragDrop(hwnd_);
    }

    // The icons live as long as the window, which is as long as the process.
    void set_icons(const PngIcon& small, const PngIcon& big) override {
        if (const HICON icon = icon_from_png(small)) {
            SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
        if (const HICON icon = icon_from_png(big)) {
            SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        }
    }

    std::vector<StackedWindow> windows_above(std::size_t limit) const override {
        std::vector<StackedWindow> above;
        for (HWND w = GetWindow(hwnd_, GW_HWNDPREV); w != nullptr && above.size() < limit;
             w = GetWindow(w, GW_HWNDPREV)) {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            RECT r{};
            GetWindowRect(w, &r);
            above.push_back({process, IsWindowVisible(w) != FALSE, from_rect(r)});
        }
        return above;
    }

    std::optional<std::uint32_t> foreground_process() const override {
        const HWND foreground = GetForegroundWindow();
        if (foreground == nullptr) return std::nullopt;
        DWORD process = 0;
        GetWindowThreadProcessId(foreground, &process);
        return process;
    }

    // Asking is a handful of cheap system calls, so the guard simply looks on its clock.
    std::optional<bool> take_stacking_news() override { return std::nullopt; }
    std::optional<bool> stacking_news_waiting() const override { return std::nullopt; }

private:
    HWND hwnd_;
};

}  // namespace

std::unique_ptr<WindowServices> make_window_services(NativeWindow window) {
    if (window.window == 0) return nullptr;
    return std::make_unique<Win32WindowServices>(reinterpret_cast<HWND>(window.window));
}

}  // namespace vc::platform
