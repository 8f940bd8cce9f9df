// Shell (platform/shell.h) on Win32 and WGL: one borderless OpenGL 3.3 core window with its own message loop.
// [x] window class of the program's main window, WS_POPUP, per-monitor DPI awareness (v2), scale from the window's DPI
// [x] WM_DPICHANGED: the suggested rectangle when high_dpi; 8-bit alpha pixel format (ARB, else ChoosePixelFormat)
// [x] OpenGL 3.3 core context, swap interval, GL loader with the OpenGL 1.1 functions from opengl32
// [x] PeekMessage loop, waiting in MsgWaitForMultipleObjectsEx when asked; wake-ups posted as WM_NULL
// [x] WM_CLOSE held back or ending the loop; a lost window or failed present ends it; frames that drew nothing
//     present nothing
// [x] keys held and pressed with auto-repeat, left and right modifiers, AltGr without its phantom left Ctrl
// [x] typed characters with surrogate pairs, buttons with capture, wheel steps, pointer in logical pixels
// [x] seven cursor shapes, Unicode clipboard text, monitors and work areas, refresh rate, icons from RGBA
// [x] show (without activation when focus_on_show is off), hide, minimised, floating, read-back through the canvas
// [ ] multisampling only where the driver has WGL_ARB_multisample; no placement of an IME's composition window
// (resizable changes nothing: the window has no frame, the program resizes it itself)
#include "platform/shell.h"

#include "platform/gl/gl_canvas.h"
#include "platform/windows/clipboard_win32.h"
#include "platform/windows/cursor_shapes_win32.h"
#include "platform/windows/main_window_win32.h"
#include "platform/windows/monitors_win32.h"
#include "platform/windows/wgl_context.h"
#include "platform/windows/window_icons_win32.h"
#include "platform/wake.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace vc::platform {
namespace {

constexpr UINT kKeepRectNoActivate = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

// The window that wake-ups are posted to while the loop runs; PostMessageW may be called from any thread.
std::atomic<HWND> wake_window{nullptr};

void post_wake() {
    if (const HWND window = wake_window.load(std::memory_order_acquire)) PostMessageW(window, WM_NULL, 0, 0);
}

class Win32Shell final : public Shell {
public:
    Win32Shell(HWND window, win::WindowEvents& events, std::unique_ptr<win::WglContext> context,
               std::unique_ptr<gl::GlCanvas> canvas, bool focus_on_show)
        : window_(window),
          events_(events),
          context_(std::move(context)),
          canvas_(std::move(canvas)),
          focus_on_show_(focus_on_show) {}

    // The window shows a cleared, transparent surface from its first moment rather than whatever the driver left.
    void show_cleared() {
        begin_canvas_frame();
        canvas_->clear({0, 0, 0, 0});
        canvas_->flush();
        context_->present();
        show();
    }

    std::expected<void, ShellError> loop(const FrameCallback& frame) {
        wake_window.store(window_, std::memory_order_release);
        const ScopedWakeHandler wake(post_wake);
        while (!stopped_) {
            events_.input.begin_frame();
            close_requested_ = false;
            present_skipped_ = false;
            wait_for_messages();
            pump_messages();
            if (events_.destroyed) return std::unexpected(window_lost());
            if (events_.close_pending) {
                events_.close_pending = false;
                close_requested_ = true;
                if (!hold_close_) break;
            }
            release_stuck_modifiers();
            begin_canvas_frame();
            frame(*this);
            if (events_.destroyed) return std::unexpected(window_lost());
            if (stopped_) break;
            if (present_skipped_) continue;
            canvas_->flush();
            // A minimised window has nothing to present into on some drivers; that is no failure.
            if (!context_->present() && IsIconic(window_) == FALSE) {
                return std::unexpected(ShellError{"SwapBuffers, error " + std::to_string(GetLastError())});
            }
        }
        return {};
    }

    double time() const override { return std::chrono::duration<double>(Clock::now() - started_).count(); }
    float display_scale() const override { return scale_; }
    PixelSize drawable_size() const override { return drawable_; }
    Vec2 logical_size() const override {
        return {static_cast<float>(drawable_.width) / scale_, static_cast<float>(drawable_.height) / scale_};
    }

    PixelRect window_rect() const override {
        RECT client{};
        GetClientRect(window_, &client);
        POINT origin{0, 0};
        ClientToScreen(window_, &origin);
        return {origin.x, origin.y, client.right, client.bottom};
    }
    void set_window_rect(PixelRect rect) override {
        const PixelSize most = max_window_size();
        RECT outer{rect.x, rect.y, rect.x + std::clamp(rect.width, 1, most.width),
                   rect.y + std::clamp(rect.height, 1, most.height)};
        // The styles are the start-up's to change, so the frame around the client area is measured each time.
        AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi());
        SetWindowPos(window_, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PixelSize max_window_size() const override {
        const auto edge =
            static_cast<std::int32_t>(std::clamp<std::uint32_t>(canvas_->max_drawable_edge(), 1, win::kMaxWindowEdge));
        return {edge, edge};
    }
    // The program asks every frame; the driver is asked only when the window is on another monitor or the display
    // settings changed.
    double refresh_rate() const override {
        const HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST);
        if (monitor != rate_monitor_ || events_.displays_changed) {
            events_.displays_changed = false;
            rate_monitor_ = monitor;
            rate_ = win::refresh_rate_of(monitor);
        }
        return rate_;
    }
    void show() override { ShowWindow(window_, focus_on_show_ ? SW_SHOW : SW_SHOWNOACTIVATE); }
    void hide() override { ShowWindow(window_, SW_HIDE); }
    bool visible() const override { return IsWindowVisible(window_) != FALSE; }
    bool minimised() const override { return IsIconic(window_) != FALSE; }
    void set_floating(bool on_top) override {
        SetWindowPos(window_, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kKeepRectNoActivate);
    }
    void set_focus_on_show(bool focus) override { focus_on_show_ = focus; }
    std::vector<MonitorInfo> monitors() const override { return win::list_monitors(); }
    NativeWindow native_window() const override { return {reinterpret_cast<std::uintptr_t>(window_), nullptr}; }

    const InputState& input() const override { return events_.input.state(); }
    std::optional<std::string> clipboard_text() const override { return win::read_clipboard_text(window_); }
    void set_clipboard_text(std::string_view utf8) override { win::write_clipboard_text(window_, utf8); }
    void set_cursor(CursorShape shape) override {
        events_.cursor = shape;
        // WM_SETCURSOR keeps the shape from the next pointer move on; this shows it at once.
        POINT at{};
        if (GetCursorPos(&at) != FALSE && WindowFromPoint(at) == window_) {
            SetCursor(LoadCursorW(nullptr, win::system_cursor_id(shape)));
        }
    }

    void hold_close(bool hold) override { hold_close_ = hold; }
    bool close_requested() const override { return close_requested_; }

    Canvas& canvas() override { return *canvas_; }
    void skip_present() override { present_skipped_ = true; }
    // The desktop composition keeps the window's last picture, so none is ever lost.
    bool picture_lost() const override { return false; }
    void wait_before_next_frame(double seconds) override { wait_ = seconds > 0.0 ? seconds : 0.0; }
    void stop() override { stopped_ = true; }

private:
    using Clock = std::chrono::steady_clock;

    static ShellError window_lost() { return {"the window was destroyed"}; }

    UINT dpi() const {
        const UINT dpi = GetDpiForWindow(window_);
        return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
    }

    // Returns once a message is queued for the thread (one already queued included), a wake-up was posted or the
    // asked wait is over; at once when none was asked.
    void wait_for_messages() {
        const double wait = wait_;
        wait_ = 0.0;
        if (!(wait > 0.0)) return;
        const auto ms = static_cast<DWORD>(std::min(std::ceil(wait * 1000.0), 60'000.0));
        MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }

    // Every message of the thread, the tray's and the hotkeys' included; WM_QUIT asks to close like WM_CLOSE.
    void pump_messages() {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            if (message.message == WM_QUIT) {
                events_.close_pending = true;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // Windows sends no key-up for the first Shift released while the other is held, nor for a Win key that a
    // system shortcut took; the key state tells.
    void release_stuck_modifiers() {
        constexpr std::pair<int, Key> modifiers[] = {{VK_LSHIFT, Key::LeftShift},
                                                     {VK_RSHIFT, Key::RightShift},
                                                     {VK_LWIN, Key::LeftSuper},
                                                     {VK_RWIN, Key::RightSuper}};
        for (const auto& [vk, key] : modifiers) {
            if (events_.input.state().held(key) && (GetKeyState(vk) & 0x8000) == 0) events_.input.key_up(key);
        }
    }

    void begin_canvas_frame() {
        refresh_geometry();
        canvas_->begin_frame(static_cast<std::uint32_t>(drawable_.width), static_cast<std::uint32_t>(drawable_.height),
                             scale_);
    }

    void refresh_geometry() {
        scale_ = static_cast<float>(dpi()) / static_cast<float>(USER_DEFAULT_SCREEN_DPI);
        RECT client{};
        GetClientRect(window_, &client);
        drawable_ = {client.right, client.bottom};
        POINT cursor{};
        if (GetCursorPos(&cursor) != FALSE && ScreenToClient(window_, &cursor) != FALSE) {
            events_.input.pointer({static_cast<float>(cursor.x) / scale_, static_cast<float>(cursor.y) / scale_});
        }
    }

    HWND window_;
    win::WindowEvents& events_;
    std::unique_ptr<win::WglContext> context_;
    std::unique_ptr<gl::GlCanvas> canvas_;  // after the context, so it goes first while the context is current
    bool focus_on_show_;
    Clock::time_point started_ = Clock::now();
    float scale_ = 1;
    PixelSize drawable_;
    mutable HMONITOR rate_monitor_ = nullptr;
    mutable double rate_ = 0;
    bool hold_close_ = false;
    bool close_requested_ = false;
    bool stopped_ = false;
    bool present_skipped_ = false;
    double wait_ = 0.0;
};

}  // namespace

std::expected<void, ShellError> run_shell(const WindowConfig& config, FrameCallback frame) {
    // Before any window exists; refused harmlessly when the manifest already declared it. Systems that do not know
    // the second version of per-monitor awareness (wine among them) get the first.
    if (SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) == FALSE &&
        GetLastError() == ERROR_INVALID_PARAMETER) {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }

    // Declared in the order they are needed, so that each is released after everything that depends on it.
    win::WindowEvents events;
    events.follow_dpi = config.high_dpi;
    const win::MainWindowClass window_class;
    if (!window_class.ok()) return std::unexpected(ShellError{"RegisterClassExW of the main window"});
    const win::WindowIcons icons(config.icons);
    const win::MainWindow window(config, events);
    if (window.hwnd() == nullptr) return std::unexpected(ShellError{"CreateWindowExW of the main window"});

    auto context = win::WglContext::create(window.hwnd(), {config.samples, config.swap_interval});
    if (!context) return std::unexpected(std::move(context.error()));
    auto canvas = gl::GlCanvas::create(win::wgl_proc);
    if (!canvas) return std::unexpected(ShellError{std::move(canvas.error())});
    icons.attach(window.hwnd());

    Win32Shell shell(window.hwnd(), events, std::move(*context), std::move(*canvas), config.focus_on_show);
    shell.show_cleared();
    return shell.loop(frame);
}

}  // namespace vc::platform
