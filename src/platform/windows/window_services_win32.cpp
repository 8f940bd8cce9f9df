#include "platform/window_services.h"

#include <windows.h>

namespace vc::platform {
namespace {

constexpr UINT kKeepRectNoActivate = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;

PixelRect from_rect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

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
        const HWND after = order == ZOrder::Topmost      ? HWND_TOPMOST
                           : order == ZOrder::NotTopmost ? HWND_NOTOPMOST
                                                         : HWND_BOTTOM;
        SetWindowPos(hwnd_, after, 0, 0, 0, 0, kKeepRectNoActivate);
    }

    void show_no_activate() override { ShowWindow(hwnd_, SW_SHOWNA); }
    void hide() override { ShowWindow(hwnd_, SW_HIDE); }
    void activate() override { SetForegroundWindow(hwnd_); }
    bool minimised() const override { return IsIconic(hwnd_) != FALSE; }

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

private:
    HWND hwnd_;
};

}  // namespace

std::unique_ptr<WindowServices> make_window_services(NativeWindow window) {
    if (window.window == 0) return nullptr;
    return std::make_unique<Win32WindowServices>(reinterpret_cast<HWND>(window.window));
}

}  // namespace vc::platform
