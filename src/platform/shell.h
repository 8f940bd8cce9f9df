#pragma once

#include "platform/canvas.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one window of the program: a borderless, per-pixel transparent OpenGL window, its frame loop, its input and
// the drawing surface. Backends: GLFW on Linux, Win32 + WGL on Windows.
namespace vc::platform {

struct WindowIcon {
    std::uint32_t edge = 0;          // square, edge x edge pixels
    std::vector<std::uint8_t> rgba;  // 4 x edge x edge bytes, rows top first
};

struct WindowConfig {
    std::string title = "VESKORA Chat";
    std::int32_t width = 420;  // initial client size in logical pixels
    std::int32_t height = 640;
    bool high_dpi = true;  // the initial size is multiplied by the display scale
    bool resizable = true;
    std::int32_t samples = 1;
    std::int32_t swap_interval = 1;
    std::vector<WindowIcon> icons;  // icons of a wrong size are left out
    bool floating = false;          // always on top
    bool focus_on_show = true;      // false: neither creating nor showing the window takes the keyboard focus
};

// Keys the program reacts to. Keypad Enter has its own key; the caller decides whether it counts as Enter.
// clang-format off
enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    Left, Right, Up, Down,
    Enter, KeypadEnter, Escape, Backspace, Delete, Tab, Home, End, PageUp, PageDown, Insert, Space,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftSuper, RightSuper,
};
// clang-format on
inline constexpr std::size_t key_count = static_cast<std::size_t>(Key::RightSuper) + 1;

enum class MouseButton : std::uint8_t { Left, Right, Middle };
inline constexpr std::size_t mouse_button_count = 3;

// What the window saw during one frame (the events queued since the previous frame), plus the state at its start.
struct InputState {
    std::bitset<key_count> keys_held;
    std::bitset<key_count> keys_pressed;  // went down this frame; auto-repeat counts as pressed again
    std::u32string typed;                 // characters typed this frame, in order
    Vec2 pointer;                         // logical pixels from the client area's top-left; may lie outside it
    std::bitset<mouse_button_count> buttons_held;
    std::bitset<mouse_button_count> buttons_pressed;
    std::bitset<mouse_button_count> buttons_released;
    Vec2 wheel;  // scroll steps this frame; y > 0 scrolls up (away from the user)

    bool held(Key key) const { return keys_held[static_cast<std::size_t>(key)]; }
    bool pressed(Key key) const { return keys_pressed[static_cast<std::size_t>(key)]; }
    bool held(MouseButton b) const { return buttons_held[static_cast<std::size_t>(b)]; }
    bool pressed(MouseButton b) const { return buttons_pressed[static_cast<std::size_t>(b)]; }
    bool released(MouseButton b) const { return buttons_released[static_cast<std::size_t>(b)]; }
};

// Arrow is the default shape.
enum class CursorShape : std::uint8_t { Arrow, IBeam, Hand, ResizeEW, ResizeNS, ResizeNWSE, ResizeNESW };

// Physical (screen) pixels.
struct PixelSize {
    std::int32_t width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
struct PixelRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct MonitorInfo {
    PixelRect bounds;
    PixelRect work_area;  // without task bars and docks
};

// The window system's handles, for the other platform code that works on the window directly: an X11 Window and
// its Display*, or an HWND (display null).
struct NativeWindow {
    std::uintptr_t window = 0;
    void* display = nullptr;
};

class Shell {
public:
    virtual ~Shell() = default;

    // Seconds since the shell started; monotonic.
    virtual double time() const = 0;
    // Physical pixels per logical pixel (1 at 96 dpi).
    virtual float display_scale() const = 0;
    // The drawable area in physical pixels.
    virtual PixelSize drawable_size() const = 0;
    // The drawable area in logical pixels: drawable size divided by the display scale.
    virtual Vec2 logical_size() const = 0;

    // The client area on the screen, in physical pixels.
    virtual PixelRect window_rect() const = 0;
    // Edges beyond max_window_size() are cut to it.
    virtual void set_window_rect(PixelRect rect) = 0;
    // The largest client area that the window system and the drawing surface can take, in physical pixels.
    virtual PixelSize max_window_size() const = 0;
    // The refresh rate of the monitor the window is on, in Hz; 0 when the window system does not say.
    virtual double refresh_rate() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    // Minimised to the task bar (iconified).
    virtual bool minimised() const = 0;
    virtual void set_floating(bool on_top) = 0;
    virtual void set_focus_on_show(bool focus) = 0;
    // Primary monitor first; empty when the window system names none.
    virtual std::vector<MonitorInfo> monitors() const = 0;
    virtual NativeWindow native_window() const = 0;

    virtual const InputState& input() const = 0;
    // The clipboard's text; nothing when it holds no text.
    virtual std::optional<std::string> clipboard_text() const = 0;
    virtual void set_clipboard_text(std::string_view utf8) = 0;
    virtual void set_cursor(CursorShape shape) = 0;

    // While held (off at start) a request to close the window leaves it open and is only reported by
    // close_requested(); otherwise the request ends the loop.
    virtual void hold_close(bool hold) = 0;
    // A close of the window was asked for since the previous frame.
    virtual bool close_requested() const = 0;

    // Where the frame draws; flushed and presented by the shell after the frame returns.
    virtual Canvas& canvas() = 0;
    // The current frame drew nothing: the shell presents nothing and the picture on screen stays.
    virtual void skip_present() = 0;
    // The window system dropped the picture on screen since the previous frame (an exposed window without a
    // compositor), so the next frame has to draw even when nothing changed.
    virtual bool picture_lost() const = 0;
    // Before the next frame the shell waits up to this long for window events or a wake_ui() call (platform/wake.h)
    // instead of only taking the events already queued. Asked per frame; without it the next frame starts at once.
    virtual void wait_before_next_frame(double seconds) = 0;

    // Ends the loop once the current frame returns; that frame is not presented.
    virtual void stop() = 0;
};

// One turn of the program. It runs on the UI thread, over and over; it paces itself, by sleeping or by asking the
// shell to wait for events before the next turn.
using FrameCallback = std::function<void(Shell&)>;

struct ShellError {
    std::string what;  // the step that failed, for a crash report or a test's message
};

// Opens the window with `config` and calls `frame` once per frame until stop() or an unheld close request; then
// closes the window and returns. An error when the window or its drawing surface cannot be made.
std::expected<void, ShellError> run_shell(const WindowConfig& config, FrameCallback frame);

}  // namespace vc::platform
