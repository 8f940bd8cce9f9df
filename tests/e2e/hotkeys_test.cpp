// The global hotkeys on the real X server: key presses from xdotool reach the backend through its grabs, whatever
// CapsLock and NumLock say, and a grab that another client holds makes the registration fail.
#include "win/hotkeys.h"
#include "app/app.h"
#include "platform/global_hotkeys.h"
#include "platform/wake.h"
#include "win/command_queue.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace vc {
namespace {

using win::AppCommand;
using namespace std::chrono_literals;

// Normal mode with a main window and the real backend, as the start-up leaves it.
class GlobalHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)win::take_commands();
        app.run_mode = app::RunMode::Normal;
        app.settings.language = "en";
        app.hotkeys = platform::make_global_hotkeys({});
        ASSERT_NE(app.hotkeys, nullptr) << "no X display";
    }

    // Runs xdotool, then polls as the frame does until commands arrive or a second passed.
    std::vector<AppCommand> commands_after(const std::string& xdotool_args) {
        EXPECT_EQ(std::system(("xdotool " + xdotool_args).c_str()), 0);
        std::vector<AppCommand> seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end) {
            win::poll_hotkeys(app);
            for (const AppCommand c : win::take_commands()) seen.push_back(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return seen;
    }

    app::App app;
};

TEST_F(GlobalHotkeysTest, PressesQueueTheirCommandsWithAndWithoutTheLockKeys) {
    win::register_hotkeys(app);
    ASSERT_TRUE(app.settings_hotkey_ok && app.history_hotkey_ok) << app.toast.text.value_or("");
    struct Case {
        const char* keys;
        std::vector<AppCommand> commands;
    };
    const Case cases[] = {
        {"key ctrl+shift+v", {AppCommand::SettingsHotkey}},
        {"key ctrl+shift+h", {AppCommand::HistoryHotkey}},
        {"key Caps_Lock ctrl+shift+v Caps_Lock", {AppCommand::SettingsHotkey}},
        {"key Num_Lock ctrl+shift+v Num_Lock", {AppCommand::SettingsHotkey}},
        {"key ctrl+v shift+v v ctrl+alt+shift+v", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(commands_after(c.keys), c.commands);
    }

    // Released, the keys belong to nobody again.
    win::release_hotkeys(app);
    EXPECT_EQ(commands_after("key ctrl+shift+v"), std::vector<AppCommand>{});
}

TEST_F(GlobalHotkeysTest, APressWakesTheWaitingLoopOnceUntilItIsTaken) {
    static std::atomic<int> wakes{0};
    wakes = 0;
    const platform::ScopedWakeHandler handler([] { ++wakes; });
    win::register_hotkeys(app);
    ASSERT_TRUE(app.settings_hotkey_ok);
    (void)app.hotkeys->take_presses();
    wakes = 0;

    ASSERT_EQ(std::system("xdotool key ctrl+shift+v"), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (wakes == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_GT(wakes, 0) << "the press woke the loop without anyone polling";
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(wakes, 2) << "an unread press wakes the loop once, not in a loop";

    win::poll_hotkeys(app);
    EXPECT_EQ(win::take_commands(), std::vector<AppCommand>{AppCommand::SettingsHotkey});
    const int after_taking = wakes;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(wakes, after_taking) << "nothing new, no wake-up";
}

TEST_F(GlobalHotkeysTest, HoldingTheKeysDownIsOnePress) {
    win::register_hotkeys(app);
    ASSERT_TRUE(app.settings_hotkey_ok);
    // Long enough for the server's auto-repeat (660 ms delay by default) to send repeats.
    EXPECT_EQ(commands_after("keydown ctrl+shift+v sleep 1.2 keyup ctrl+shift+v"),
              std::vector<AppCommand>{AppCommand::SettingsHotkey});
}

// Another client's grab of the settings hotkey, in one lock-key variant or without any.
class ForeignGrab {
public:
    explicit ForeignGrab(unsigned extra_modifiers) : dpy_(XOpenDisplay(nullptr)) {
        if (dpy_ == nullptr) return;
        code_ = XKeysymToKeycode(dpy_, XK_v);
        mask_ = ControlMask | ShiftMask | extra_modifiers;
        XGrabKey(dpy_, code_, mask_, DefaultRootWindow(dpy_), False, GrabModeAsync, GrabModeAsync);
        XSync(dpy_, False);
    }
    ~ForeignGrab() {
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
    }
    ForeignGrab(const ForeignGrab&) = delete;
    ForeignGrab& operator=(const ForeignGrab&) = delete;
    bool open() const { return dpy_ != nullptr; }

private:
    Display* dpy_;
    KeyCode code_ = 0;
    unsigned mask_ = 0;
};

TEST_F(GlobalHotkeysTest, AKeyAnotherClientGrabbedIsAlreadyInUse) {
    for (const unsigned extra : {0u, unsigned{LockMask}}) {
        SCOPED_TRACE(extra == 0 ? "plain grab" : "grab with CapsLock");
        {
            ForeignGrab other(extra);
            ASSERT_TRUE(other.open());
            app.toast = {};
            win::register_hotkeys(app);
            EXPECT_FALSE(app.settings_hotkey_ok);
            EXPECT_FALSE(app.settings_hotkey_registered);
            EXPECT_TRUE(app.history_hotkey_ok);
            EXPECT_EQ(app.toast.text, "Already in use: Ctrl+Shift+V");
        }
        // Once the other client is gone the same registration works, so nothing of the failed grab stayed.
        app.toast = {};
        win::register_hotkeys(app);
        EXPECT_TRUE(app.settings_hotkey_ok);
        EXPECT_FALSE(app.toast.text.has_value());
        win::release_hotkeys(app);
    }
}

}  // namespace
}  // namespace vc
