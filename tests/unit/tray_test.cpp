/*
 * Checks the tray from two sides: the mapping from a window input to an application command, and
 * the life of the icon and its menu in an App. TrayTest gives add_tray a factory that makes a
 * RecordingTrayHost, keeps a plain pointer to it and drives that host as the shell would; the
 * resulting commands are read back with take_commands. The pointer is null until add_tray has run,
 * so a test calls that first. On Windows a further test sends messages to a real tray window.
 */
#include "win/tray.h"
#include "app/app.h"
#include "platform/tray_recording.h"
#include "win/command_queue.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <optional>
#include <vector>

namespace vc::win {
namespace {

using platform::TrayInput;
using platform::TrayMenuItem;
using Kind = TrayInput::Kind;

TEST(TrayCommand, MapsEveryInputOfTheTrayWindow) {
    struct Case {
        TrayInput input;
        std::optional<AppCommand> command;
    };
    // The kind is decisive before the id: 1 toggles the overlay as a menu choice but means nothing
    // as a hotkey, and 22085 is the reverse. Menu ids 2 and 5 belong to no entry, and 0 is what
    // separators and a dismissed menu give, so none of them may map to a command.
    const Case cases[] = {
        {{Kind::Hotkey, 22085}, AppCommand::SettingsHotkey},
        {{Kind::Hotkey, 22086}, AppCommand::HistoryHotkey},
        {{Kind::Hotkey, 22087}, std::nullopt},
        {{Kind::Hotkey, 1}, std::nullopt},
        {{Kind::LeftClick, 0}, AppCommand::TrayClick},
        {{Kind::MenuChoice, 1}, AppCommand::TrayOverlayToggle},
        {{Kind::MenuChoice, 3}, AppCommand::TraySettings},
        {{Kind::MenuChoice, 6}, AppCommand::TraySupport},
        {{Kind::MenuChoice, 7}, AppCommand::TrayDonate},
        {{Kind::MenuChoice, 4}, AppCommand::TrayQuit},
        {{Kind::MenuChoice, 0}, std::nullopt},
        {{Kind::MenuChoice, 2}, std::nullopt},
        {{Kind::MenuChoice, 5}, std::nullopt},
        {{Kind::MenuChoice, 22085}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.input.kind) << " id " << c.input.id);
        EXPECT_EQ(tray_command(c.input), c.command);
    }
}

// A normal start with a main window, the tray made by add_tray on a recording host the test can drive.
class TrayTest : public ::testing::Test {
protected:
    // Commands left by an earlier test are drained first, because the queue lives outside the
    // fixture and the tests compare its whole content.
    TrayTest() {
        (void)take_commands();
        app.run_mode = app::RunMode::Normal;
        app.hwnd = platform::NativeWindow{1, nullptr};
        // The caller owns the host and the fixture merely observes it, so after another add_tray
        // the pointer refers to the newest one. refuse_add is set before the host is handed back,
        // so it already holds when add_tray tries to show the icon.
        backends.tray = [this](platform::TrayHandlers handlers) {
            ++trays_made;
            auto made = std::make_unique<platform::RecordingTrayHost>(std::move(handlers));
            host = made.get();
            host->refuse_add = refuse_first_add;
            return made;
        };
        // Without a hotkey backend nothing is registered with the system; presses come from the
        // recording host.
        backends.hotkeys = [](platform::NativeWindow) { return nullptr; };
    }

    static std::vector<std::string> labels(const std::vector<TrayMenuItem>& menu) {
        std::vector<std::string> out;
        for (const TrayMenuItem& item : menu) out.push_back(item.label);
        return out;
    }

    app::App app;
    TrayBackends backends;
    platform::RecordingTrayHost* host = nullptr;
    bool refuse_first_add = false;
    int trays_made = 0;
};

TEST_F(TrayTest, ClicksHotkeysAndMenuChoicesOfTheTrayWindowQueueTheirCommands) {
    add_tray(app, backends);
    ASSERT_NE(host, nullptr);
    // Six inputs go in and four commands come out, in input order; 12345 and 0 leave no
    // placeholder in the queue.
    host->left_click();
    host->press_hotkey(22086);
    host->press_hotkey(12345);  // not ours
    host->choose(4);            // quit
    host->choose(0);            // menu dismissed
    host->press_hotkey(22085);
    EXPECT_EQ(take_commands(), (std::vector<AppCommand>{AppCommand::TrayClick, AppCommand::HistoryHotkey,
                                                        AppCommand::TrayQuit, AppCommand::SettingsHotkey}));
}

TEST_F(TrayTest, TheMenuShowsTheLabelsOfTheLastUpdateInTheirLanguageAndMode) {
    add_tray(app, backends);
    ASSERT_NE(host, nullptr);
    app.settings.language = "en";
    update_tray_labels(app);
    const std::vector<TrayMenuItem> menu = host->open_menu();
    std::vector<std::uint32_t> ids;
    for (const TrayMenuItem& item : menu) ids.push_back(item.id);
    // The two zeros are separators, which is why their labels are empty. Ids do not follow the
    // position: quit is 4 but stands last.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 3, 0, 6, 7, 0, 4}));
    EXPECT_EQ(labels(menu), (std::vector<std::string>{"Start overlay", "Settings …", "", "Help and support",
                                                      "Support VESKORA", "", "Quit"}));

    // A language switch in the panel and the overlay started: the next menu follows both.
    app.settings.language = "de";
    app.overlay_active = true;
    update_tray_labels(app);
    EXPECT_EQ(labels(host->open_menu()),
              (std::vector<std::string>{"Overlay beenden", "Einstellungen …", "", "Hilfe und Support",
                                        "VESKORA unterstützen", "", "Beenden"}));

    // Without a main window the labels stay as they were.
    app.tray_state = app::TrayState::NoMainWindow;
    // The language changes so that a relabelling would be noticed; the German text must survive
    // the call.
    app.settings.language = "en";
    update_tray_labels(app);
    EXPECT_EQ(labels(host->open_menu())[0], "Overlay beenden");
}

// Whether to remove cannot be judged by the first add alone: in the third case it is refused, yet
// the taskbar restart shows the icon and shutdown has to take it away once.
TEST_F(TrayTest, ShutdownRemovesTheIconWheneverOneWasAdded) {
    struct Case {
        const char* name;
        bool refuse_first_add;
        bool taskbar_recreated;
        app::TrayState state_after_start;
        std::uint32_t removals;
    };
    const Case cases[] = {
        {"added at start", false, false, app::TrayState::Added, 1},
        {"added at start and again after a taskbar restart", false, true, app::TrayState::Added, 1},
        {"refused at start, added after a taskbar restart", true, true, app::TrayState::NotAdded, 1},
        {"never added", true, false, app::TrayState::NotAdded, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.tray_state = app::TrayState::NotAdded;
        // The factory reads this flag while add_tray runs, so it has to be set before the call.
        refuse_first_add = c.refuse_first_add;
        add_tray(app, backends);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(app.tray_state, c.state_after_start);
        EXPECT_EQ(host->tooltip, "VESKORA Chat");
        EXPECT_GT(host->icon_bytes, 0u);
        if (c.taskbar_recreated) {
            host->refuse_add = false;
            host->taskbar_recreated();
        }
        // The host is still read after this call, so remove_tray must take the icon away without
        // destroying the tray object.
        remove_tray(app);
        EXPECT_FALSE(host->icon_shown);
        EXPECT_EQ(host->removals, c.removals);
        EXPECT_EQ(app.tray_state, app::TrayState::NotAdded);
        host->taskbar_recreated();  // while the process ends
        EXPECT_FALSE(host->icon_shown);
    }
}

TEST_F(TrayTest, NothingIsMadeWithoutAMainWindow) {
    app.hwnd.reset();
    app.tray_state = app::TrayState::NoMainWindow;
    add_tray(app, backends);
    EXPECT_EQ(trays_made, 0);
    EXPECT_EQ(app.tray, nullptr);
    // With no tray to work on, the state must stay NoMainWindow and not fall back to NotAdded.
    remove_tray(app);
    EXPECT_EQ(app.tray_state, app::TrayState::NoMainWindow);
}

#ifdef _WIN32
// The real tray window: its procedure hands hotkey messages and icon clicks on, and the hotkeys registered on it
// refuse a combination that another of our ids holds.
TEST(Win32TrayWindow, PassesItsMessagesOnAndHoldsEachCombinationOnce) {
    // Declared before host and so destroyed after it, because the handler keeps a reference to
    // this vector.
    std::vector<TrayInput> seen;
    const auto host = platform::make_tray_host({[&seen](TrayInput input) { seen.push_back(input); }, {}});
    // Wine without a display makes no windows at all.
    if (!host) GTEST_SKIP() << "no windows can be made here";
    const HWND hwnd = reinterpret_cast<HWND>(host->native().window);
    // For a window of the calling thread SendMessageW runs the window procedure before it returns,
    // so no message loop is needed.
    SendMessageW(hwnd, WM_HOTKEY, 22086, 0);
    // Icon messages carry the mouse event in the last argument: the move is passed over, the
    // button release becomes the click.
    SendMessageW(hwnd, WM_APP + 1, 1, WM_MOUSEMOVE);
    SendMessageW(hwnd, WM_APP + 1, 1, WM_LBUTTONUP);
    EXPECT_EQ(seen, (std::vector<TrayInput>{{Kind::Hotkey, 22086}, {Kind::LeftClick, 0}}));

    const auto hotkeys = platform::make_global_hotkeys(host->native());
    ASSERT_NE(hotkeys, nullptr);
    constexpr std::uint32_t kMods =
        platform::kModControl | platform::kModShift | platform::kModAlt | platform::kModNoRepeat;
    constexpr std::uint32_t kF23 = 0x86;
    // Two ids compete for one combination: 22086 is refused while 22085 holds it and accepted once
    // 22085 lets go.
    EXPECT_TRUE(hotkeys->register_hotkey(22085, kMods, kF23));
    EXPECT_FALSE(hotkeys->register_hotkey(22086, kMods, kF23));
    hotkeys->unregister_hotkey(22085);
    EXPECT_TRUE(hotkeys->register_hotkey(22086, kMods, kF23));
    hotkeys->unregister_hotkey(22086);
}
#endif

}  // namespace
}  // namespace vc::win
