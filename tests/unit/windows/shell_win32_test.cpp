// The Win32 shell with a real window (under wine: a virtual X server and Mesa's software OpenGL). Each test runs the
// shell with one step per frame: a step posts messages, the next one sees what the shell made of them.
#include "platform/shell.h"
#include "platform/windows/thread_windows.h"
#include "platform/windows/wgl_context.h"
#include "support/shell_wake_check.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vc::platform {
namespace {

using Step = std::function<void(Shell&)>;

// frames counts the frames that were run, and stays 0 when the shell fails before its first one.
struct ShellRun {
    std::expected<void, ShellError> result;
    std::size_t frames = 0;
};

// Stops after the last step unless a step ended the loop earlier.
ShellRun run_steps(const std::vector<Step>& steps, const WindowConfig& config = {}) {
    // The callback writes into this local by reference, which works because run_shell returns only
    // after its loop has ended.
    ShellRun run;
    run.result = run_shell(config, [&](Shell& shell) {
        // The check keeps the index in range for an empty list, which still runs one frame, and
        // for a frame that comes after stop.
        if (run.frames < steps.size()) steps[run.frames](shell);
        ++run.frames;
        // The count has already gone up, so with four steps the stop is asked for during the
        // fourth frame, after its step has run.
        if (run.frames >= steps.size()) shell.stop();
    });
    return run;
}

// The shell hands out its window handle in a form free of Windows types; this turns it back into
// an HWND.
HWND hwnd_of(const Shell& shell) { return reinterpret_cast<HWND>(shell.native_window().window); }

// Only queues the message. The shell handles it when it next empties its queue, so the effect
// shows in the following step and not in the one that posted it. Tests that need the effect at
// once use SendMessageW instead.
void post(const Shell& shell, UINT message, WPARAM wparam, LPARAM lparam) {
    ASSERT_NE(PostMessageW(hwnd_of(shell), message, wparam, lparam), FALSE);
}

TEST(Win32Shell, OpensTheProgramsBorderlessPerMonitorAwareWindowAndReleasesItAll) {
    HWND seen = nullptr;
    const ShellRun run = run_steps(
        {[&](Shell& shell) {
            // Kept outside the step, so that the handle can be checked again after the loop has
            // ended.
            seen = hwnd_of(shell);
            wchar_t name[64] = {};
            GetClassNameW(seen, name, 64);
            EXPECT_STREQ(name, win::kMainWindowClass);
            const LONG_PTR style = GetWindowLongPtrW(seen, GWL_STYLE);
            EXPECT_NE(style & WS_POPUP, 0);
            EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME), 0);
            HWND found = nullptr;
            // The callback stores the window it finds through the pointer passed in the LPARAM.
            EnumThreadWindows(GetCurrentThreadId(), win::find_overlay_window, reinterpret_cast<LPARAM>(&found));
            EXPECT_EQ(found, seen) << "shown, so the program's entry finds it";

            EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(seen)),
                      DPI_AWARENESS_PER_MONITOR_AWARE);
            // 96 dots per inch is scale 1, so 144 gives 1.5.
            EXPECT_FLOAT_EQ(shell.display_scale(), static_cast<float>(GetDpiForWindow(seen)) / 96.0f);
            const PixelSize drawable = shell.drawable_size();
            // 420 by 640 is the configuration's default size in logical units. At scale 1.5 the
            // drawable must be 630 by 960 pixels.
            EXPECT_EQ(drawable.width, static_cast<int>(std::lround(420 * shell.display_scale())));
            EXPECT_EQ(drawable.height, static_cast<int>(std::lround(640 * shell.display_scale())));
            EXPECT_EQ(shell.window_rect().width, drawable.width);
            EXPECT_NE(SendMessageW(seen, WM_GETICON, ICON_SMALL, 0), 0);
            EXPECT_NE(SendMessageW(seen, WM_GETICON, ICON_BIG, 0), 0);
        }},
        [] {
            WindowConfig config;
            // Each icon is its edge length and four bytes for each pixel, so the 16 pixel one has
            // 1024 bytes.
            config.icons = {{16, std::vector<std::uint8_t>(4 * 16 * 16, 0x80)},
                            {32, std::vector<std::uint8_t>(4 * 32 * 32, 0x80)}};
            return config;
        }());
    ASSERT_TRUE(run.result) << run.result.error().what;
    EXPECT_EQ(run.frames, 1u);
    // The handle must be dead and the class gone once run_shell has returned. A class left behind
    // would make the next shell in this process fail when it registers its own.
    EXPECT_FALSE(IsWindow(seen));
    WNDCLASSEXW still{};
    still.cbSize = sizeof still;
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), win::kMainWindowClass, &still)) << "class unregistered";
}

// Covers four frames: the first posts, the second sees the presses, the third sees what a repeat
// and a release make of them, and the fourth sees the end of the held key.
TEST(Win32Shell, PostedInputArrivesInTheNextFrameAndPressedLastsOneFrame) {
    const ShellRun run = run_steps({
        [](Shell& shell) {
            post(shell, WM_KEYDOWN, VK_F5, 1);
            // Bit 24 marks the extended key, which makes this the keypad's Enter and not the main
            // one.
            post(shell, WM_KEYDOWN, VK_RETURN, 1 | (LPARAM{1} << 24));
            // A character beyond the 16-bit range arrives as two WM_CHAR messages, one for each
            // half of its surrogate pair.
            post(shell, WM_CHAR, 0xD83D, 1);
            post(shell, WM_CHAR, 0xDE00, 1);
            post(shell, WM_CHAR, 'x', 1);
            post(shell, WM_CHAR, 0x16, 1);  // Ctrl+V's control code
            post(shell, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
            // The turn is a signed value in the high word: -240 is two notches towards the user.
            post(shell, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
            const PixelRect rect = shell.window_rect();
            // Takes screen coordinates, hence the window's own position is added. The window has
            // no border, so this is the point 100, 50 of its drawing area.
            SetCursorPos(rect.x + 100, rect.y + 50);
        },
        [](Shell& shell) {
            const InputState& in = shell.input();
            EXPECT_TRUE(in.pressed(Key::F5));
            EXPECT_TRUE(in.held(Key::F5));
            EXPECT_TRUE(in.pressed(Key::KeypadEnter));
            EXPECT_FALSE(in.pressed(Key::Enter));
            // The two halves have become one character, and the control code is left out.
            EXPECT_EQ(in.typed, U"\U0001F600x");
            EXPECT_TRUE(in.pressed(MouseButton::Left));
            EXPECT_TRUE(in.held(MouseButton::Left));
            EXPECT_EQ(GetCapture(), hwnd_of(shell)) << "a release outside the window still arrives";
            EXPECT_FLOAT_EQ(in.wheel.y, -2.0f);
            // The pointer is given in logical units: at scale 2, 100 pixels are 50 units.
            EXPECT_FLOAT_EQ(in.pointer.x, 100.0f / shell.display_scale());
            EXPECT_FLOAT_EQ(in.pointer.y, 50.0f / shell.display_scale());
            post(shell, WM_KEYDOWN, VK_F5, 1 | (LPARAM{1} << 30));  // auto-repeat: the key was already down
            post(shell, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        },
        [](Shell& shell) {
            const InputState& in = shell.input();
            EXPECT_TRUE(in.pressed(Key::F5)) << "auto-repeat presses again";
            // No release was posted for this key, so it is still held. pressed must end after one
            // frame all the same.
            EXPECT_FALSE(in.pressed(Key::KeypadEnter));
            EXPECT_TRUE(in.typed.empty());
            EXPECT_FLOAT_EQ(in.wheel.y, 0.0f);
            EXPECT_FALSE(in.pressed(MouseButton::Left));
            EXPECT_TRUE(in.released(MouseButton::Left));
            EXPECT_FALSE(in.held(MouseButton::Left));
            EXPECT_EQ(GetCapture(), nullptr);
            // The 3 sets bits 30 and 31, as a real key-up does: the key was down before and is now
            // being let go.
            post(shell, WM_KEYUP, VK_F5, 1 | (LPARAM{3} << 30));
        },
        [](Shell& shell) {
            EXPECT_FALSE(shell.input().held(Key::F5));
            EXPECT_FALSE(shell.input().pressed(Key::F5));
            EXPECT_TRUE(shell.input().held(Key::KeypadEnter)) << "no key-up came for it";
        },
    });
    ASSERT_TRUE(run.result) << run.result.error().what;
    EXPECT_EQ(run.frames, 4u);
}

// A posted wake-up ends MsgWaitForMultipleObjects like any message would.
TEST(Win32Shell, AWakeUpFromAnotherThreadEndsTheWaitBeforeTheNextFrame) {
    test::expect_a_wake_up_to_end_the_shells_wait();
}

// Each way of closing runs in a shell of its own. The first request is made while closing is held
// back and must only raise close_requested; the second one, after the hold is lifted, must end the
// loop.
TEST(Win32Shell, CloseRequestsAreHeldBackWhileAskedAndEndTheLoopOtherwise) {
    struct Way {
        const char* what;
        // Makes the request from within a step; all three ways only queue something, so the shell
        // meets it after that step.
        std::function<void(const Shell&)> ask;
    };
    const std::vector<Way> ways{
        {"WM_CLOSE", [](const Shell& shell) { post(shell, WM_CLOSE, 0, 0); }},
        // The context bit says Alt is down; the system turns the key into SC_CLOSE.
        {"Alt+F4", [](const Shell& shell) { post(shell, WM_SYSKEYDOWN, VK_F4, 1 | (LPARAM{1} << 29)); }},
        {"WM_QUIT", [](const Shell&) { PostQuitMessage(0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // There are four steps so that the third frame is not the last. Reaching it reports a
        // failure, and a shell that ignored the second request would go on to count four frames
        // instead of two.
        const ShellRun run = run_steps({
            [&](Shell& shell) {
                EXPECT_FALSE(shell.close_requested());
                shell.hold_close(true);
                way.ask(shell);
            },
            [&](Shell& shell) {
                EXPECT_TRUE(shell.close_requested());
                EXPECT_TRUE(shell.visible()) << "held back: the window stays";
                // Lifting the hold comes with a new request, so this does not test whether the
                // earlier one alone would now end the loop.
                shell.hold_close(false);
                way.ask(shell);
            },
            [](Shell&) { ADD_FAILURE() << "an unheld close request ends the loop before the frame"; },
            [](Shell&) {},
        });
        ASSERT_TRUE(run.result) << run.result.error().what;
        EXPECT_EQ(run.frames, 2u);
    }
}

TEST(Win32Shell, AWindowDestroyedUnderTheShellEndsTheLoopWithAnError) {
    // With a second step in the list, run_steps does not call stop in the first frame. The end of
    // the loop can then come only from the lost window and must be reported as an error.
    const ShellRun run = run_steps({[](Shell& shell) { DestroyWindow(hwnd_of(shell)); },
                                    [](Shell&) { ADD_FAILURE() << "no frame without a window"; }});
    ASSERT_FALSE(run.result);
    EXPECT_NE(run.result.error().what.find("destroyed"), std::string::npos) << run.result.error().what;
}

TEST(Win32Shell, AWindowClassAlreadyTakenFailsBeforeAnyFrameNamingTheStep) {
    // Registers the shell's class name for the same module beforehand, so the shell's own
    // registration has to fail.
    WNDCLASSEXW taken{};
    taken.cbSize = sizeof taken;
    taken.lpfnWndProc = DefWindowProcW;
    taken.hInstance = GetModuleHandleW(nullptr);
    taken.lpszClassName = win::kMainWindowClass;
    ASSERT_NE(RegisterClassExW(&taken), 0);
    const ShellRun run = run_steps({[](Shell&) {}});
    // Comes before the checks because a failing ASSERT leaves the test at once. The name would
    // then stay taken and break the tests after this one.
    UnregisterClassW(win::kMainWindowClass, GetModuleHandleW(nullptr));
    ASSERT_FALSE(run.result);
    EXPECT_NE(run.result.error().what.find("RegisterClassExW"), std::string::npos) << run.result.error().what;
    // The failure belongs to the setup, so no step may have run.
    EXPECT_EQ(run.frames, 0u);
}

TEST(Win32Shell, ClipboardKeepsUnicodeTextBothWays) {
    const ShellRun run = run_steps({[](Shell& shell) {
        // Mixes accented letters, characters from other scripts and an emoji, which needs a
        // surrogate pair in the clipboard's UTF-16.
        const std::string text = "Grüße, 😀 und ein € – 中文";
        shell.set_clipboard_text(text);
        EXPECT_EQ(shell.clipboard_text(), text);
        // Empty text is still text: it must come back as an empty string, while a clipboard
        // without text gives nullopt.
        shell.set_clipboard_text("");
        EXPECT_EQ(shell.clipboard_text(), "");

        // Empties the clipboard by hand, and closes it again before the shell has to open it for
        // reading.
        ASSERT_TRUE(OpenClipboard(hwnd_of(shell)));
        EmptyClipboard();
        CloseClipboard();
        EXPECT_EQ(shell.clipboard_text(), std::nullopt) << "no text on the clipboard";
    }});
    ASSERT_TRUE(run.result) << run.result.error().what;
}

TEST(Win32Shell, EveryCursorShapeIsTheSystemCursorTheWindowShowsOverItsClientArea) {
    struct Case {
        CursorShape shape;
        LPCWSTR system;
    };
    // The arrow comes last, so it is checked as a change back from another shape and not merely as
    // the initial one.
    const std::vector<Case> cases{
        {CursorShape::IBeam, IDC_IBEAM},         {CursorShape::Hand, IDC_HAND},
        {CursorShape::ResizeEW, IDC_SIZEWE},     {CursorShape::ResizeNS, IDC_SIZENS},
        {CursorShape::ResizeNWSE, IDC_SIZENWSE}, {CursorShape::ResizeNESW, IDC_SIZENESW},
        {CursorShape::Arrow, IDC_ARROW},
    };
    const ShellRun run = run_steps({[&](Shell& shell) {
        const HWND hwnd = hwnd_of(shell);
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.shape));
            shell.set_cursor(c.shape);
            // Clears the cursor first, so that a shape already in place cannot satisfy the check.
            // The window's answer to WM_SETCURSOR has to bring it back.
            SetCursor(nullptr);
            // The LPARAM holds the hit-test result in its low word and the mouse message in its
            // high word. A nonzero answer tells Windows that the cursor has been dealt with.
            EXPECT_TRUE(
                SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
            // Handles can be compared because system cursors are shared: loading the same one
            // again gives the same handle.
            EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.system));
        }
    }});
    ASSERT_TRUE(run.result) << run.result.error().what;
}

TEST(Win32Shell, WindowPlacementVisibilityAndZOrder) {
    const ShellRun run = run_steps({[](Shell& shell) {
        const HWND hwnd = hwnd_of(shell);
        shell.set_window_rect({100, 120, 300, 200});
        EXPECT_EQ(shell.window_rect(), (PixelRect{100, 120, 300, 200}));
        const PixelSize most = shell.max_window_size();
        EXPECT_GE(most.width, 1024);
        EXPECT_LE(most.width, 32767);
        // Asks for 5000 pixels more than allowed, and the window must end up at exactly the
        // maximum width.
        shell.set_window_rect({0, 0, most.width + 5000, 50});
        EXPECT_EQ(shell.window_rect().width, most.width) << "cut to the largest size";

        shell.set_floating(true);
        EXPECT_NE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        shell.set_floating(false);
        EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

        shell.hide();
        EXPECT_FALSE(shell.visible());
        // Showing without taking the focus must still make the window visible.
        shell.set_focus_on_show(false);
        shell.show();
        EXPECT_TRUE(shell.visible());
        EXPECT_FALSE(shell.minimised());
        // Goes past the shell on purpose: minimised must reflect the real state of the window, not
        // just what was done through the shell.
        ShowWindow(hwnd, SW_MINIMIZE);
        EXPECT_TRUE(shell.minimised());
        ShowWindow(hwnd, SW_RESTORE);

        const std::vector<MonitorInfo> monitors = shell.monitors();
        ASSERT_FALSE(monitors.empty());
        // Windows places the primary monitor's top left corner at 0, 0, so the origin identifies
        // it.
        EXPECT_EQ(monitors.front().bounds.x, 0) << "the primary monitor first";
        EXPECT_EQ(monitors.front().bounds.y, 0);
        EXPECT_LE(monitors.front().work_area.width, monitors.front().bounds.width);
        const double hz = shell.refresh_rate();
        // Zero is accepted as a rate that is not known, as may happen on a virtual display.
        EXPECT_TRUE(hz == 0 || (hz >= 20 && hz <= 1000)) << hz;
    }});
    ASSERT_TRUE(run.result) << run.result.error().what;
}

TEST(Win32Shell, DpiChangeTakesTheSuggestedRectangleOnlyForAHighDpiWindow) {
    for (const bool high_dpi : {true, false}) {
        SCOPED_TRACE(high_dpi);
        WindowConfig config;
        config.high_dpi = high_dpi;
        const ShellRun run = run_steps(
            {[&](Shell& shell) {
                const PixelRect before = shell.window_rect();
                // Right and bottom are given as position plus size, so the rectangle is 630 by
                // 960: the default 420 by 640 at 144 / 96 = 1.5.
                RECT suggested{50, 60, 50 + 630, 60 + 960};
                // Sent and not posted: the window handles it before the call returns, so the new
                // rectangle can be read in the same step and the local RECT is still alive.
                SendMessageW(hwnd_of(shell), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
                EXPECT_EQ(shell.window_rect(), (high_dpi ? PixelRect{50, 60, 630, 960} : before));
            }},
            config);
        ASSERT_TRUE(run.result) << run.result.error().what;
    }
}

TEST(Win32Shell, DrawsThroughCoreOpenGlAndReadsTheFrameBack) {
    const ShellRun run = run_steps({[](Shell& shell) {
        // The OpenGL 1.1 functions come from opengl32 itself, the later ones from the driver.
        const HMODULE opengl32 = GetModuleHandleW(L"opengl32.dll");
        // The driver's lookup, wglGetProcAddress, does not reliably cover the OpenGL 1.1
        // functions, so wgl_proc must fall back to the library's own export.
        EXPECT_EQ(win::wgl_proc("glClear"), reinterpret_cast<gl::GlProc>(GetProcAddress(opengl32, "glClear")));
        // Without this, two null pointers would pass the comparison above.
        EXPECT_NE(win::wgl_proc("glClear"), nullptr);
        EXPECT_NE(win::wgl_proc("glCreateShader"), nullptr);

        Canvas& canvas = shell.canvas();
        canvas.clear({1, 0, 0, 1});
        canvas.fill_rect(0, 0, 10, 10, {0, 0, 1, 0.5f});
        // Sends the collected drawing on before the pixels are read.
        canvas.flush();
        const ReadBack frame = canvas.read_back();
        ASSERT_EQ(frame.width, shell.drawable_size().width);
        ASSERT_EQ(frame.height, shell.drawable_size().height);
        const auto pixel = [&](int x, int y) {  // y from the top; the read-back starts with the bottom row
            // Turns the row around and counts four bytes for each pixel: in a frame 640 high, y =
            // 2 is row 637 of the data.
            const std::size_t at = (static_cast<std::size_t>(frame.height - 1 - y) * frame.width + x) * 4;
            return std::vector<int>(frame.rgba.begin() + at, frame.rgba.begin() + at + 4);
        };
        // Lies well outside the small rectangle, so it shows the clear colour alone.
        EXPECT_EQ(pixel(300, 300), (std::vector<int>{255, 0, 0, 255}));
        // Half transparent blue over opaque red leaves half of each colour, about 128. Alpha is
        // blended by the same factors: 0.5 * 0.5 + 1 * 0.5 = 0.75, about 191. A frame buffer
        // without alpha would read back 255 there.
        const std::vector<int> corner = pixel(2, 2);
        EXPECT_NEAR(corner[0], 128, 2);
        EXPECT_EQ(corner[1], 0);
        EXPECT_NEAR(corner[2], 128, 2);
        EXPECT_NEAR(corner[3], 191, 2) << "the frame buffer has an alpha channel";
    }});
    ASSERT_TRUE(run.result) << run.result.error().what;
}

}  // namespace
}  // namespace vc::platform
