/*
 * Runs the program's window through GLFW on X11, drawn with an OpenGL 3.3 core context. run_shell
 * starts the library, creates the window and the canvas, then stays in GlfwShell::loop until the
 * frame callback stops it, the window is closed or an X error is reported. GLFW's callbacks reach
 * the shell through the window's user pointer and record input and window state while events are
 * processed. The frame callback then reads that state and leaves its own requests, such as a stop,
 * a skipped present or a wait, for the loop to act on. Teardown runs in reverse: shell and canvas,
 * window, library.
 */
#include "platform/shell.h"

#include "platform/gl/gl_canvas.h"
#include "platform/input_collector.h"
#include "platform/linux/x11_glue.h"
#include "platform/wake.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace vc::platform {
namespace {

// Pairs a GLFW key with ours for the keys that key_from_glfw cannot compute from a run of
// neighbouring codes.
struct NamedKey {
    int glfw;
    Key key;
};
constexpr NamedKey named_keys[] = {
    {GLFW_KEY_LEFT, Key::Left},
    {GLFW_KEY_RIGHT, Key::Right},
    {GLFW_KEY_UP, Key::Up},
    {GLFW_KEY_DOWN, Key::Down},
    {GLFW_KEY_ENTER, Key::Enter},
    {GLFW_KEY_KP_ENTER, Key::KeypadEnter},
    {GLFW_KEY_ESCAPE, Key::Escape},
    {GLFW_KEY_BACKSPACE, Key::Backspace},
    {GLFW_KEY_DELETE, Key::Delete},
    {GLFW_KEY_TAB, Key::Tab},
    {GLFW_KEY_HOME, Key::Home},
    {GLFW_KEY_END, Key::End},
    {GLFW_KEY_PAGE_UP, Key::PageUp},
    {GLFW_KEY_PAGE_DOWN, Key::PageDown},
    {GLFW_KEY_INSERT, Key::Insert},
    {GLFW_KEY_SPACE, Key::Space},
    {GLFW_KEY_LEFT_SHIFT, Key::LeftShift},
    {GLFW_KEY_RIGHT_SHIFT, Key::RightShift},
    {GLFW_KEY_LEFT_CONTROL, Key::LeftControl},
    {GLFW_KEY_RIGHT_CONTROL, Key::RightControl},
    {GLFW_KEY_LEFT_ALT, Key::LeftAlt},
    {GLFW_KEY_RIGHT_ALT, Key::RightAlt},
    {GLFW_KEY_LEFT_SUPER, Key::LeftSuper},
    {GLFW_KEY_RIGHT_SUPER, Key::RightSuper},
};

// GLFW names keys by their place on a US keyboard, whatever the layout; typed text comes separately.
std::optional<Key> key_from_glfw(int key) {
    // Needs Key to number A to Z, Digit0 to Digit9 and F1 to F24 without gaps and in GLFW's order:
    // GLFW_KEY_C lies two past GLFW_KEY_A, so it becomes the value two past Key::A.
    const auto offset = [](Key first, int steps) { return static_cast<Key>(static_cast<int>(first) + steps); };
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return offset(Key::A, key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return offset(Key::Digit0, key - GLFW_KEY_0);
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F24) return offset(Key::F1, key - GLFW_KEY_F1);
    for (const NamedKey& named : named_keys) {
        if (named.glfw == key) return named.key;
    }
    // A key without a counterpart, GLFW_KEY_UNKNOWN included, gives nothing, and the key callback
    // drops it.
    return std::nullopt;
}

std::optional<MouseButton> button_from_glfw(int button) {
    switch (button) {
        case GLFW_MOUSE_BUTTON_LEFT:
            return MouseButton::Left;
        case GLFW_MOUSE_BUTTON_RIGHT:
            return MouseButton::Right;
        case GLFW_MOUSE_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// Owns the canvas and the cursors but only borrows the window, which must outlive it. Its address
// is stored in the window and in active_, so the object has to stay where it was built.
class GlfwShell final : public Shell {
public:
    GlfwShell(GLFWwindow* window, std::unique_ptr<gl::GlCanvas> canvas)
        : window_(window),
          canvas_(std::move(canvas)),
          arrow_(glfwCreateStandardCursor(GLFW_ARROW_CURSOR)),
          ibeam_(glfwCreateStandardCursor(GLFW_IBEAM_CURSOR)),
          hand_(glfwCreateStandardCursor(GLFW_HAND_CURSOR)),
          resize_ew_(glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR)),
          resize_ns_(glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR)) {
        // Set before the callbacks are registered, since self() follows this pointer without
        // checking it.
        glfwSetWindowUserPointer(window_, this);
        active_ = this;
        glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
            const auto ours = key_from_glfw(key);
            if (!ours) return;
            auto& input = self(w).input_;
            // GLFW_REPEAT takes the key_down branch too, so a key held down calls it again and
            // again.
            action == GLFW_RELEASE ? input.key_up(*ours) : input.key_down(*ours);
        });
        glfwSetCharCallback(window_,
                            [](GLFWwindow* w, unsigned int c) { self(w).input_.character(static_cast<char32_t>(c)); });
        glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
            const auto ours = button_from_glfw(button);
            if (!ours) return;
            auto& input = self(w).input_;
            action == GLFW_PRESS ? input.button_down(*ours) : input.button_up(*ours);
        });
        // The window may now be on another monitor, so the cached rate is dropped and the next
        // refresh_rate() looks it up.
        glfwSetWindowPosCallback(window_, [](GLFWwindow* w, int, int) { self(w).refresh_hz_.reset(); });
        // GLFW takes one monitor callback for the whole library; there is only ever one shell.
        glfwSetMonitorCallback([](GLFWmonitor*, int) {
            if (active_ != nullptr) active_->refresh_hz_.reset();
        });
        // The window system wants the contents drawn again. The flag lets a frame that would
        // otherwise skip its present see that the old picture can no longer be relied on.
        glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { self(w).picture_lost_ = true; });
        // Size and iconified state as the window system announces them: asking for them is a round trip to the X
        // server, and the frame wants them several times.
        glfwGetFramebufferSize(window_, &drawable_.width, &drawable_.height);
        glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
            self(w).drawable_ = {width, height};
        });
        iconified_ = glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE;
        glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int iconified) {
            self(w).iconified_ = iconified == GLFW_TRUE;
        });
        glfwSetScrollCallback(window_, [](GLFWwindow* w, double dx, double dy) {
            self(w).input_.scroll(static_cast<float>(dx), static_cast<float>(dy));
        });
        if (arrow_ != nullptr) glfwSetCursor(window_, arrow_);
    }

    ~GlfwShell() override {
        glfwSetWindowUserPointer(window_, nullptr);
        // This callback belongs to the library and not to the window, so it has to be taken back
        // before the shell goes.
        glfwSetMonitorCallback(nullptr);
        active_ = nullptr;
        for (GLFWcursor* cursor : {arrow_, ibeam_, hand_, resize_ew_, resize_ns_}) {
            if (cursor != nullptr) glfwDestroyCursor(cursor);
        }
    }

    // Ends with an error when the window system reported one: the window is then not what the program asked for.
    std::expected<void, ShellError> loop(const FrameCallback& frame) {
        // time() therefore counts the seconds since the loop began.
        glfwSetTime(0);
        // glfwPostEmptyEvent may be called from any thread once the library is initialised.
        const ScopedWakeHandler wake([] { glfwPostEmptyEvent(); });
        while (!stopped_) {
            // Comes before the events are processed, because their callbacks feed input_ for the
            // frame about to run.
            input_.begin_frame();
            close_requested_ = false;
            // Cleared before the events, so a refresh arriving in this round is kept. If frame 5
            // gets one and skips its present, frame 6 still sees the flag; once frame 6 presents,
            // frame 7 starts without it.
            if (!present_skipped_) picture_lost_ = false;  // the previous frame drew and presented a whole picture
            present_skipped_ = false;
            x11::watch_errors();
            // With a wait of 0.5 the loop sleeps half a second at most; an event, or the empty one
            // posted by the wake handler, ends the sleep early. With 0 it handles what is queued
            // and goes on.
            if (wait_ > 0.0) {
                glfwWaitEventsTimeout(wait_);
            } else {
                glfwPollEvents();
            }
            // A wait holds for one round only; a frame that wants to sleep again has to ask again.
            wait_ = 0.0;
            if (glfwWindowShouldClose(window_)) {
                close_requested_ = true;
                // Without a hold the loop ends before the frame callback hears of the close. With
                // one, GLFW's flag is cleared so the same request is not reported again next
                // round, and the callback decides what to do about close_requested().
                if (!hold_close_) break;
                glfwSetWindowShouldClose(window_, GLFW_FALSE);
            }
            // Runs after the events and before the canvas begins, so the scale and the pointer
            // position the frame sees belong together.
            refresh_geometry();
            canvas_->begin_frame(static_cast<std::uint32_t>(drawable_.width),
                                 static_cast<std::uint32_t>(drawable_.height), scale_);
            frame(*this);
            // A stop made inside the callback leaves at once: this frame's picture is not
            // presented.
            if (stopped_) break;
            // A skipped present leaves the old picture up and swaps nothing, so the swap interval
            // does not pace this round; only a wait the callback asked for does.
            if (!present_skipped_) {
                canvas_->flush();
                x11::watch_errors();
                glfwSwapBuffers(window_);
            }
            // Looked at after skipped frames too, since handling events or moving the window can
            // also cause an X error.
            if (auto error = x11::take_error()) return std::unexpected(ShellError{std::move(*error)});
        }
        return {};
    }

    double time() const override { return glfwGetTime(); }
    float display_scale() const override { return scale_; }
    PixelSize drawable_size() const override { return drawable_; }
    // A drawable of 1500 by 900 pixels at scale 1.5 is 1000 by 600 here. The division relies on
    // refresh_geometry keeping scale_ above zero.
    Vec2 logical_size() const override {
        return {static_cast<float>(drawable_.width) / scale_, static_cast<float>(drawable_.height) / scale_};
    }

    PixelRect window_rect() const override {
        PixelRect rect;
        glfwGetWindowPos(window_, &rect.x, &rect.y);
        glfwGetWindowSize(window_, &rect.width, &rect.height);
        return rect;
    }
    void set_window_rect(PixelRect rect) override {
        // Sizes outside the limits are pulled in and not refused: a width of 0 becomes 1, and one
        // above the largest edge becomes that edge.
        const PixelSize most = max_window_size();
        // One request for position and size, so the window never shows the new size at the old place.
        glfwSetWindowMonitor(window_, nullptr, rect.x, rect.y, std::clamp(rect.width, 1, most.width),
                             std::clamp(rect.height, 1, most.height), GLFW_DONT_CARE);
        x11::watch_errors();
    }
    PixelSize max_window_size() const override {
        // The smaller of what the canvas can draw and what an X11 window may measure. It is at
        // least 1, so the clamps in set_window_rect get a valid range.
        const auto edge = static_cast<std::int32_t>(
            std::clamp<std::uint32_t>(canvas_->max_drawable_edge(), 1, x11::kMaxWindowEdge));
        return {edge, edge};
    }
    // Asked every frame that runs unpaced, so it is looked up again only after the window moved or the monitors
    // changed: the look-up costs round trips to the X server.
    double refresh_rate() const override {
        // An unknown rate is cached as 0, which still counts as filled, so a failed look-up is not
        // repeated every frame.
        if (!refresh_hz_) refresh_hz_ = monitor_refresh_rate();
        return *refresh_hz_;
    }
    void show() override { glfwShowWindow(window_); }
    void hide() override { glfwHideWindow(window_); }
    bool visible() const override { return glfwGetWindowAttrib(window_, GLFW_VISIBLE) == GLFW_TRUE; }
    bool minimised() const override { return iconified_; }
    void set_floating(bool on_top) override { glfwSetWindowAttrib(window_, GLFW_FLOATING, on_top); }
    void set_focus_on_show(bool focus) override { glfwSetWindowAttrib(window_, GLFW_FOCUS_ON_SHOW, focus); }

    std::vector<MonitorInfo> monitors() const override {
        int count = 0;
        // The array stays GLFW's and holds only until the monitors change, so it is read right
        // away and not freed.
        GLFWmonitor** list = glfwGetMonitors(&count);
        std::vector<MonitorInfo> result;
        for (int i = 0; i < count; ++i) {
            MonitorInfo info;
            glfwGetMonitorPos(list[i], &info.bounds.x, &info.bounds.y);
            // A monitor without a video mode is still listed, with the width and height that
            // MonitorInfo starts with.
            if (const GLFWvidmode* mode = glfwGetVideoMode(list[i])) {
                info.bounds.width = mode->width;
                info.bounds.height = mode->height;
            }
            glfwGetMonitorWorkarea(list[i], &info.work_area.x, &info.work_area.y, &info.work_area.width,
                                   &info.work_area.height);
            result.push_back(info);
        }
        return result;
    }

    NativeWindow native_window() const override { return {x11::window_id(window_), x11::display()}; }

    const InputState& input() const override { return input_.state(); }

    std::optional<std::string> clipboard_text() const override {
        // GLFW keeps ownership of this string and may replace it later, hence the copy. Null means
        // there was no text to be had.
        const char* text = glfwGetClipboardString(window_);
        if (text == nullptr) return std::nullopt;
        return std::string(text);
    }
    void set_clipboard_text(std::string_view utf8) override {
        // GLFW reads up to a zero byte, which a string_view need not have, so a terminated copy is
        // passed. Text with a zero inside is cut there.
        glfwSetClipboardString(window_, std::string(utf8).c_str());
    }

    // A cursor that could not be created is null, and GLFW then shows the default arrow.
    void set_cursor(CursorShape shape) override {
        switch (shape) {
            case CursorShape::Arrow:
                glfwSetCursor(window_, arrow_);
                break;
            case CursorShape::IBeam:
                glfwSetCursor(window_, ibeam_);
                break;
            case CursorShape::Hand:
                glfwSetCursor(window_, hand_);
                break;
            case CursorShape::ResizeEW:
                glfwSetCursor(window_, resize_ew_);
                break;
            case CursorShape::ResizeNS:
                glfwSetCursor(window_, resize_ns_);
                break;
            case CursorShape::ResizeNWSE:
                // The two diagonals have no cursor among those made in the constructor and go
                // through the X11 helper instead; true picks NWSE, false NESW.
                diagonal_.show(window_, true);
                break;
            case CursorShape::ResizeNESW:
                diagonal_.show(window_, false);
                break;
        }
    }

    void hold_close(bool hold) override { hold_close_ = hold; }
    bool close_requested() const override { return close_requested_; }

    Canvas& canvas() override { return *canvas_; }
    void skip_present() override { present_skipped_ = true; }
    bool picture_lost() const override { return picture_lost_; }
    // Negative values become 0, and so does NaN, for which the comparison is false.
    void wait_before_next_frame(double seconds) override { wait_ = seconds > 0.0 ? seconds : 0.0; }
    void stop() override { stopped_ = true; }

private:
    // The monitor callback is given no window and so no user pointer; this is its way to the
    // shell. Null while no shell exists.
    static inline GlfwShell* active_ = nullptr;

    static GlfwShell& self(GLFWwindow* window) { return *static_cast<GlfwShell*>(glfwGetWindowUserPointer(window)); }

    // The refresh rate of the monitor under the window's centre, else of the primary one; 0 when unknown.
    double monitor_refresh_rate() const {
        // The centre decides, not the larger share of edges: a window at x 1800 with width 400 has
        // its centre at 2000, so with monitors starting at 0 and 1920 the second is chosen, though
        // 120 pixels lie on the first.
        const PixelRect rect = window_rect();
        const int cx = rect.x + rect.width / 2;
        const int cy = rect.y + rect.height / 2;
        int count = 0;
        GLFWmonitor** list = glfwGetMonitors(&count);
        GLFWmonitor* chosen = glfwGetPrimaryMonitor();
        for (int i = 0; i < count; ++i) {
            int x = 0, y = 0;
            glfwGetMonitorPos(list[i], &x, &y);
            const GLFWvidmode* mode = glfwGetVideoMode(list[i]);
            // Right and bottom edges are exclusive, so a centre exactly on the seam of two
            // adjoining monitors belongs to one of them.
            if (mode != nullptr && cx >= x && cx < x + mode->width && cy >= y && cy < y + mode->height) {
                chosen = list[i];
                break;
            }
        }
        const GLFWvidmode* mode = chosen != nullptr ? glfwGetVideoMode(chosen) : nullptr;
        return mode != nullptr && mode->refreshRate > 0 ? mode->refreshRate : 0.0;
    }

    void refresh_geometry() {
        float sx = 1, sy = 1;
        glfwGetWindowContentScale(window_, &sx, &sy);
        // Anything not above zero falls back to 1, as scale_ is a divisor here and in
        // logical_size(). The horizontal scale serves both axes.
        scale_ = sx > 0 ? sx : 1.0f;
        double x = 0, y = 0;
        glfwGetCursorPos(window_, &x, &y);  // window coordinates are physical pixels on X11
        // Puts the pointer in the units of logical_size(): at scale 2 the pixel 300, 100 becomes
        // 150, 50.
        input_.pointer({static_cast<float>(x) / scale_, static_cast<float>(y) / scale_});
    }

    GLFWwindow* window_;
    std::unique_ptr<gl::GlCanvas> canvas_;
    InputCollector input_;
    GLFWcursor* arrow_;
    GLFWcursor* ibeam_;
    GLFWcursor* hand_;
    GLFWcursor* resize_ew_;
    GLFWcursor* resize_ns_;
    x11::DiagonalCursors diagonal_;
    float scale_ = 1;
    // Empty means look it up again; mutable because the const refresh_rate() fills it.
    mutable std::optional<double> refresh_hz_;
    PixelSize drawable_;
    bool iconified_ = false;
    bool hold_close_ = false;
    bool close_requested_ = false;
    bool stopped_ = false;
    // Read twice: after the callback, to hold back the swap, and at the top of the next round, to
    // decide whether picture_lost_ may be cleared.
    bool present_skipped_ = false;
    bool picture_lost_ = false;
    double wait_ = 0.0;
};

// Ends GLFW only if it started. It is the first object in run_shell, so it goes last, after the
// window.
struct GlfwLibrary {
    bool ready = glfwInit() == GLFW_TRUE;
    ~GlfwLibrary() {
        if (ready) glfwTerminate();
    }
};

// Destroys the window on every way out of run_shell, also when the canvas cannot be created.
struct WindowHandle {
    GLFWwindow* window;
    ~WindowHandle() {
        if (window != nullptr) glfwDestroyWindow(window);
    }
};

void set_icons(GLFWwindow* window, const std::vector<WindowIcon>& icons) {
    std::vector<GLFWimage> images;
    for (const WindowIcon& icon : icons) {
        // GLFW takes the byte count from width and height alone, so the buffer must match: an edge
        // of 32 needs 4 * 32 * 32 = 4096 bytes. Icons that do not fit are left out and the others
        // still used.
        if (icon.edge == 0 || icon.rgba.size() != std::size_t{4} * icon.edge * icon.edge) continue;
        // GLFW copies the pixels and never writes them.
        images.push_back(
            {static_cast<int>(icon.edge), static_cast<int>(icon.edge), const_cast<unsigned char*>(icon.rgba.data())});
    }
    if (!images.empty()) glfwSetWindowIcon(window, static_cast<int>(images.size()), images.data());
}

}  // namespace

std::expected<void, ShellError> run_shell(const WindowConfig& config, FrameCallback frame) {
    const GlfwLibrary library;
    if (!library.ready) return std::unexpected(ShellError{"GLFW initialisation"});

    // Hints apply to windows created afterwards, so all of them have to come before
    // glfwCreateWindow.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);  // the program draws its own title bar and edges
    glfwWindowHint(GLFW_RESIZABLE, config.resizable);
    // One sample per pixel is the same as no multisampling, so 1 or less asks for 0.
    glfwWindowHint(GLFW_SAMPLES, config.samples > 1 ? config.samples : 0);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, config.high_dpi);
    glfwWindowHint(GLFW_FLOATING, config.floating);
    glfwWindowHint(GLFW_FOCUSED, config.focus_on_show);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, config.focus_on_show);

    const WindowHandle handle{glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr)};
    if (handle.window == nullptr) return std::unexpected(ShellError{"window with an OpenGL 3.3 core context"});
    // The swap interval and the look-up of OpenGL functions below both need a current context.
    glfwMakeContextCurrent(handle.window);
    glfwSwapInterval(config.swap_interval);
    set_icons(handle.window, config.icons);

    auto canvas = gl::GlCanvas::create([](const char* name) { return glfwGetProcAddress(name); });
    if (!canvas) return std::unexpected(ShellError{std::move(canvas.error())});

    // Declared after the window, so it goes first while the context still exists.
    GlfwShell shell(handle.window, std::move(*canvas));
    return shell.loop(frame);
}

}  // namespace vc::platform
