/*
 * Checks how the settings and history hotkeys are registered with the system, how failures reach
 * the user as a toast, and how presses become commands. Each test sets up an App that owns a fake
 * hotkey backend, calls register_hotkeys, and then compares the backend's table with the flags and
 * toast in the App. The fake enforces the system's rule that a combination has one holder, so the
 * order in which register_hotkeys releases and registers matters. Id 22085 is the settings hotkey
 * and 22086 the history hotkey.
 */
#include "win/hotkeys.h"
#include "app/app.h"
#include "platform/global_hotkeys.h"
#include "win/command_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace vc::win {
namespace {

using Combo = std::pair<std::uint32_t, std::uint32_t>;  // modifiers, virtual key

// The no-repeat flag is part of the value because the fake compares whole modifier masks; without
// it no expected or held combination would match.
constexpr std::uint32_t kCtrlShift = platform::kModControl | platform::kModShift | platform::kModNoRepeat;

// Refuses what Windows refuses: a combination another program holds, or one another id of ours still holds.
class FakeHotkeys : public platform::GlobalHotkeys {
public:
    std::map<std::uint32_t, Combo> registered;
    std::set<Combo> held_elsewhere;
    std::vector<std::uint32_t> presses;

    bool register_hotkey(std::uint32_t id, std::uint32_t modifiers, std::uint32_t vk) override {
        // The id gives up its old combination before the check, so it cannot block itself. If the
        // new one is refused, the id ends up with nothing registered.
        registered.erase(id);
        const Combo combo{modifiers, vk};
        const bool taken = held_elsewhere.contains(combo) ||
                           std::ranges::any_of(registered, [&](const auto& r) { return r.second == combo; });
        if (taken) return false;
        registered[id] = combo;
        return true;
    }
    void unregister_hotkey(std::uint32_t id) override { registered.erase(id); }
    // Hands over the presses and leaves the list empty, so each press is delivered once.
    std::vector<std::uint32_t> take_presses() override { return std::exchange(presses, {}); }
};

class HotkeysTest : public ::testing::Test {
protected:
    // The command queue is not part of App, so commands left by an earlier test are drained first.
    // Normal mode is needed because register_hotkeys does nothing in the test modes.
    HotkeysTest() {
        (void)take_commands();
        app.run_mode = app::RunMode::Normal;
        app.settings.language = "en";
        app.frame_time = 7.5;
        auto made = std::make_unique<FakeHotkeys>();
        // The App owns the fake; this pointer is taken before the move and is valid until
        // app.hotkeys is reset.
        fake = made.get();
        app.hotkeys = std::move(made);
    }

    // Changes the keys alone, so both hotkeys keep their modifiers.
    void set_keys(const char* settings_key, const char* history_key) {
        app.settings.hotkey.key = settings_key;
        app.settings.history_hotkey.key = history_key;
    }
    std::map<std::uint32_t, Combo> both(std::uint32_t settings_vk, std::uint32_t history_vk) const {
        return {{22085, {kCtrlShift, settings_vk}}, {22086, {kCtrlShift, history_vk}}};
    }

    app::App app;
    FakeHotkeys* fake = nullptr;
};

TEST_F(HotkeysTest, RegistersBothWithTheirModifiersAndNoToast) {
    // The lower-case "f5" has to arrive as virtual key 0x74.
    app.settings.history_hotkey = settings::Hotkey{false, false, true, true, "f5"};
    register_hotkeys(app);
    EXPECT_EQ(fake->registered, (std::map<std::uint32_t, Combo>{
                                    {22085, {kCtrlShift, 'V'}},
                                    {22086, {platform::kModAlt | platform::kModWin | platform::kModNoRepeat, 0x74}}}));
    EXPECT_TRUE(app.settings_hotkey_ok && app.history_hotkey_ok);
    EXPECT_TRUE(app.settings_hotkey_registered && app.history_hotkey_registered);
    EXPECT_FALSE(app.toast.text.has_value());
}

TEST_F(HotkeysTest, EqualHotkeysRegisterOnlyTheSettingsHotkeyAndSaySo) {
    // Registered apart first; then the settings hotkey is changed to what the history hotkey still holds.
    set_keys("V", "H");
    register_hotkeys(app);
    // With H / H the settings hotkey wants what 22086 still holds from the first registration, so
    // the old history registration must go first or the fake refuses. The pair v / V shows that
    // case does not make two hotkeys different.
    for (const auto& [settings_key, history_key] : {std::pair{"H", "H"}, std::pair{"v", "V"}}) {
        SCOPED_TRACE(std::string(settings_key) + " / " + history_key);
        set_keys(settings_key, history_key);
        app.toast = {};
        register_hotkeys(app);
        ASSERT_EQ(fake->registered.size(), 1u);
        // Clearing bit 0x20 upper-cases an ASCII letter: 'v' 0x76 becomes 0x56, while 'H' 0x48
        // stays as it is.
        EXPECT_EQ(fake->registered.at(22085).second, static_cast<std::uint32_t>(settings_key[0] & ~0x20));
        EXPECT_TRUE(app.settings_hotkey_ok);
        EXPECT_FALSE(app.history_hotkey_ok);
        EXPECT_FALSE(app.history_hotkey_registered);
        EXPECT_EQ(app.toast.text, "Same hotkey as «Open settings»");
        EXPECT_EQ(app.toast.time, 7.5);
    }
}

TEST_F(HotkeysTest, SwappingTheTwoCombinationsKeepsBothWorking) {
    set_keys("V", "H");
    register_hotkeys(app);
    // Both old registrations have to be released before either new one is made; otherwise 22085
    // would ask for H while 22086 still holds it.
    set_keys("H", "V");
    register_hotkeys(app);
    EXPECT_EQ(fake->registered, both('H', 'V'));
    EXPECT_TRUE(app.settings_hotkey_ok && app.history_hotkey_ok);
    EXPECT_FALSE(app.toast.text.has_value());
}

TEST_F(HotkeysTest, AFailureToastNamesTheSettingsHotkeyBeforeTheHistoryHotkey) {
    struct Case {
        const char* name;
        std::set<Combo> held_elsewhere;
        const char* settings_key;
        const char* language;
        bool settings_ok, history_ok;
        const char* toast;
    };
    // One toast is shown even if both fail, and it names the settings hotkey. In the last case the
    // key has no virtual key code; the fake would accept a code of 0, so register_hotkeys itself
    // must treat this as a failure.
    const Case cases[] = {
        {"settings held", {{kCtrlShift, 'V'}}, "V", "en", false, true, "Already in use: Ctrl+Shift+V"},
        {"both held", {{kCtrlShift, 'V'}, {kCtrlShift, 'H'}}, "V", "en", false, false, "Already in use: Ctrl+Shift+V"},
        {"history held", {{kCtrlShift, 'H'}}, "V", "en", true, false, "Already in use: Ctrl+Shift+H"},
        {"history held, German", {{kCtrlShift, 'H'}}, "V", "de", true, false, "Schon belegt: Strg+Umschalt+H"},
        {"no such key", {}, "Ä", "en", false, true, "Already in use: Ctrl+Shift+Ä"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->held_elsewhere = c.held_elsewhere;
        app.settings.language = c.language;
        set_keys(c.settings_key, "H");
        app.toast = {};
        register_hotkeys(app);
        EXPECT_EQ(app.settings_hotkey_ok, c.settings_ok);
        EXPECT_EQ(app.history_hotkey_ok, c.history_ok);
        EXPECT_EQ(app.settings_hotkey_registered, c.settings_ok);
        EXPECT_EQ(app.history_hotkey_registered, c.history_ok);
        EXPECT_EQ(fake->registered.contains(22085), c.settings_ok);
        EXPECT_EQ(app.toast.text, c.toast);
    }
}

TEST_F(HotkeysTest, TestModesLeaveEverythingAsItIs) {
    for (const app::RunMode mode : {app::RunMode::SelfTest, app::RunMode::Screenshot}) {
        app.run_mode = mode;
        // Set beforehand so that a call that touched the flags would show.
        app.settings_hotkey_ok = app.history_hotkey_ok = true;
        register_hotkeys(app);
        EXPECT_TRUE(fake->registered.empty());
        EXPECT_TRUE(app.settings_hotkey_ok && app.history_hotkey_ok);
        EXPECT_FALSE(app.toast.text.has_value());
    }
}

TEST_F(HotkeysTest, WithoutAMainWindowOrATrayWindowTheSettingsHotkeyIsReportedAsFailed) {
    for (const bool main_window : {false, true}) {
        SCOPED_TRACE(main_window ? "no tray window" : "no main window");
        app.tray_state = main_window ? app::TrayState::NotAdded : app::TrayState::NoMainWindow;
        // This destroys the fake, so `fake` must not be used afterwards. It also cannot be undone,
        // which is why the case without a main window runs first.
        if (main_window) app.hotkeys.reset();
        app.settings_hotkey_ok = app.history_hotkey_ok = true;
        app.toast = {};
        register_hotkeys(app);
        EXPECT_FALSE(app.settings_hotkey_ok);
        EXPECT_FALSE(app.history_hotkey_ok);
        EXPECT_EQ(app.toast.text, "Already in use: Ctrl+Shift+V");
    }
}

TEST_F(HotkeysTest, PressesBecomeCommandsAndShutdownReleasesBoth) {
    register_hotkeys(app);
    // 4242 belongs to neither hotkey and is dropped; the other two become commands in the order
    // they were pressed.
    fake->presses = {22086, 4242, 22085};
    poll_hotkeys(app);
    EXPECT_EQ(take_commands(), (std::vector<AppCommand>{AppCommand::HistoryHotkey, AppCommand::SettingsHotkey}));

    release_hotkeys(app);
    EXPECT_TRUE(fake->registered.empty());
    EXPECT_FALSE(app.settings_hotkey_registered || app.history_hotkey_registered);
}

}  // namespace
}  // namespace vc::win
