/*
 * Drives whole application frames against a fake shell and fake window services, then checks what
 * the overlay did with clicks and how long it asks to sleep. A test sets up the pointer or the
 * messages, calls run_at with a clock value, and reads the App, the fake window or the returned
 * wait. The clock is set by hand, so fades can be checked at exact moments.
 */
#include "overlay/overlay_draw.h"

#include "app/frame.h"
#include "chat/handle_message.h"
#include "overlay/window_chrome.h"
#include "platform/os.h"
#include "support/chat_messages.h"
#include "support/env.h"
#include "support/fake_shell.h"
#include "support/fake_window_services.h"
#include "support/temp_dir.h"
#include "support/local_services.h"
#include "win/command_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace vc::overlay {
namespace {

using namespace std::chrono_literals;

// A normal run in window mode with a main window, Montserrat only, the pointer away unless a test moves it.
class OverlayDrawTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so WINDIR already points at the temporary folder
    // when the fonts are loaded.
    OverlayDrawTest() {
        (void)win::take_commands();
        app.fonts = render::make_font_set(1.0f);
        auto fake = std::make_unique<test::FakeWindowServices>();
        // The App takes ownership two lines down; this plain pointer stays usable for as long as
        // the App keeps the services.
        window = fake.get();
        window->visible = true;
        app.window_services = std::move(fake);
        app.hwnd = shell.window;
        window->pointer_state = platform::PointerState{-1, -1, false};
        shell.rect = {0, 0, 420, 640};
    }

    app::WaitHint run_at(double clock) {
        shell.clock = clock;
        return app::frame(app, shell);
    }

    // A press at (x, y) in the next frame.
    void press_at(float x, float y) {
        window->pointer_state = platform::PointerState{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), true};
        shell.input_state = {};
        shell.input_state.buttons_pressed.set(static_cast<std::size_t>(platform::MouseButton::Left));
    }

    // Order matters: windir_ reads the path of windows_, so the folder must be built first, and it
    // is destroyed after the variable's guard.
    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};
    test::FakeShell shell;
    test::FakeWindowServices* window = nullptr;
    app::App app;
};

TEST_F(OverlayDrawTest, ButtonsHideTheWindowOrOpenTheSettings) {
    const float width = 420;
    press_at(button_x(ChromeButton::Settings, width) + 5, 10);
    run_at(1.0);
    EXPECT_TRUE(app.panel_open);

    // The first press left the panel open; it is closed so that the second press meets the plain
    // window again.
    app.panel_open = false;
    press_at(button_x(ChromeButton::Hide, width) + 5, 10);
    run_at(2.0);
    EXPECT_FALSE(app.shown);
    EXPECT_FALSE(window->visible);
}

TEST_F(OverlayDrawTest, ThePillTakesTheListBackToTheNewestLine) {
    for (int i = 0; i < 40; ++i) chat::handle_chat_message(app, test::chat_line("line " + std::to_string(i)));
    // The scroll range is worked out while a frame runs, so one frame is needed before a scroll
    // position can be set.
    run_at(5.0);
    ASSERT_GT(app.max_message_scroll, 100.0f);
    app.message_scroll = 100.0f;
    app.unseen = 3;
    // The pill sits centred 40 above the bottom edge.
    press_at(210, 640 - 40 + 14);
    run_at(5.1);
    EXPECT_EQ(app.message_scroll, 0.0f);
    EXPECT_EQ(app.unseen, 0u);
}

TEST_F(OverlayDrawTest, TheOverlayWakesForFadesAndSleepsUntilTheNextHide) {
    app.run_mode = app::RunMode::Normal;
    test::no_update_checks(app);
    app.overlay_active = true;
    app.settings.hide_after = 8.0f;
    // The message is stamped with this time, so its hide begins at 10 + 8 = 18.
    app.frame_time = 10.0;
    chat::handle_chat_message(app, test::chat_line("hello"));
    EXPECT_EQ(run_at(10.0), 8ms) << "fading in";
    EXPECT_EQ(run_at(10.1), 8ms);
    EXPECT_EQ(run_at(13.0), app::kLongestWait) << "the hide is 5 s away: the longest sleep";
    // 18 - 17.95 leaves 0.05 s, shorter than the longest wait, so the hint is exactly the time to
    // the fade-out.
    EXPECT_EQ(run_at(17.95), 50ms) << "woken for the fade-out";
    EXPECT_EQ(run_at(18.3), 8ms) << "fading out";
    EXPECT_EQ(run_at(20.0), app::kLongestWait) << "hidden: nothing left to draw";
    // The probe confirms that the last frame skipped the message and did not draw it with zero
    // alpha.
    EXPECT_EQ(app.probes.messages_drawn, 0u);
}

}  // namespace
}  // namespace vc::overlay
