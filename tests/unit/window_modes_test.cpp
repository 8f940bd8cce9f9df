/*
 * Runs the functions that switch between overlay and window mode, hide the window and maximise it,
 * then checks the state left in App and the calls made to the window system. The fake keeps the
 * last value of each style and logs calls as text, so tests can compare their exact order or
 * require that there were none. The functions work from flags in App such as overlay_active,
 * panel_open, shown and restore_rect, so each test puts these in its starting state first. The run
 * mode and the presence of a main window decide how much reaches the window system.
 */
#include "app/window_modes.h"

#include "support/fake_window_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vc::app {
namespace {

using platform::PixelRect;
using platform::ZOrder;
using Calls = std::vector<std::string>;

// An App with a main window whose window-system calls land in `window`; shown, in window mode, normal run mode.
struct ModesFixture : ::testing::Test {
    App app;
    test::FakeWindowServices* window = nullptr;

    ModesFixture() {
        auto fake = std::make_unique<test::FakeWindowServices>();
        // A plain pointer into services that app owns. It stays valid when ownership moves to
        // another App, but not when the services are destroyed.
        window = fake.get();
        app.window_services = std::move(fake);
        app.hwnd = platform::NativeWindow{1, nullptr};
        // A time that is easy to recognise where a function stamps the current frame.
        app.frame_time = 12.5;
    }
};

TEST_F(ModesFixture, StylesFollowTheModeAndTheSettings) {
    struct Case {
        const char* name;
        bool overlay;  // enter_overlay_mode, else open_panel from overlay mode
        bool click_setting;
        bool on_top;
        RunMode mode;
        bool click_through;
        bool no_activate;
        std::optional<ZOrder> z_order;
    };
    // Click-through needs both overlay mode and its setting, while no_activate follows the mode
    // alone. Outside the test modes the z-order follows always_on_top in either mode.
    const Case cases[] = {
        {"overlay, click-through on", true, true, true, RunMode::Normal, true, true, ZOrder::Topmost},
        {"overlay, click-through off: clickable, never activated", true, false, true, RunMode::Normal, false, true,
         ZOrder::Topmost},
        {"overlay, not on top", true, true, false, RunMode::Normal, true, true, ZOrder::NotTopmost},
        {"panel from a click-through overlay", false, true, true, RunMode::Normal, false, false, ZOrder::Topmost},
        {"panel, not on top", false, true, false, RunMode::Normal, false, false, ZOrder::NotTopmost},
        // The test modes leave the z-order where the start-up put it.
        {"overlay in a test mode", true, true, true, RunMode::SelfTest, true, true, std::nullopt},
        {"panel in a test mode", false, true, true, RunMode::Screenshot, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.run_mode = c.mode;
        app.settings.overlay_click_through = c.click_setting;
        app.settings.always_on_top = c.on_top;
        // The app starts in the other mode and the fake's styles start opposite to what the row
        // expects, so a style that is not applied fails the check. An emptied z_order that is
        // still empty afterwards means no z-order call was made.
        app.overlay_active = !c.overlay;
        app.drag = MoveDrag{};
        window->z_order.reset();
        window->click_through = !c.click_through;
        window->no_activate = !c.no_activate;

        if (c.overlay) {
            enter_overlay_mode(app);
        } else {
            open_panel(app);
        }

        EXPECT_EQ(app.overlay_active, c.overlay);
        EXPECT_EQ(app.panel_open, !c.overlay);
        EXPECT_EQ(window->click_through, c.click_through);
        EXPECT_EQ(app.click_through_applied, c.click_through);
        EXPECT_EQ(window->no_activate, c.no_activate);
        EXPECT_EQ(window->z_order, c.z_order);
        EXPECT_EQ(std::holds_alternative<MoveDrag>(app.drag), !c.click_through) << "click-through ends a drag";
        // The rows share one App, so in a test mode topmost_applied still holds what an earlier
        // row left and says nothing about this one.
        if (c.z_order) {
            EXPECT_EQ(app.topmost_applied, c.on_top);
        }
    }
}

TEST_F(ModesFixture, OpenPanelActivatesEveryTimeButKeepsAnOpenPanelsScroll) {
    open_panel(app);
    app.panel.scroll = 80.0f;
    // Forgets the calls of the first opening, so that only those of the second are compared.
    window->calls.clear();

    open_panel(app);

    EXPECT_EQ(window->calls, (Calls{"activate"}));  // already in window mode and shown: no style change
    EXPECT_EQ(app.panel.scroll, 80.0f);

    // With the panel closed, the next opening counts as a new one and scrolls back to the top: 80
    // becomes 0.
    app.panel_open = false;
    app.panel.scroll = 80.0f;
    app.run_mode = RunMode::SelfTest;
    window->calls.clear();
    open_panel(app);
    EXPECT_EQ(app.panel.scroll, 0.0f);
    EXPECT_TRUE(window->calls.empty()) << "a test mode never takes the foreground";
}

TEST_F(ModesFixture, AHiddenWindowIsShownUnactivatedAndPutBackOnTop) {
    // Remembers that the window was on top. Showing it again goes by this flag and not by the
    // setting, as the last call list below shows.
    app.topmost_applied = true;
    hide_window(app);
    EXPECT_FALSE(app.shown);
    window->calls.clear();

    open_panel(app);
    EXPECT_EQ(window->calls, (Calls{"show", "topmost", "activate"}));

    hide_window(app);
    app.settings.overlay_click_through = false;
    app.settings.always_on_top = false;
    window->calls.clear();
    enter_overlay_mode(app);
    EXPECT_TRUE(app.shown);
    // The order matters: the window is shown, gets back its remembered place on top, then takes
    // the overlay styles. The setting, now off, is applied last and lowers it again.
    EXPECT_EQ(window->calls, (Calls{"show", "topmost", "click_through off", "no_activate on", "not topmost"}));
}

TEST_F(ModesFixture, EnterOverlayModeStartsAFreshOverlayAndSaves) {
    test::TempDir dir;
    // Saving writes to this path, so the test's file goes into the temporary folder.
    app.settings_path = dir.path() / "settings.json";
    app.overlay_active = true;  // already in overlay mode: the list is still reset
    app.panel_open = true;
    app.message_scroll = 40.0f;
    app.unseen = 7;
    app.settings_dirty = true;
    // A value to look for in the file once it has been saved.
    app.settings.always_on_top = false;
    app.ui.focus = 3;
    app.whats_new = update::WhatsNew{};

    enter_overlay_mode(app);

    EXPECT_FALSE(app.panel_open);
    EXPECT_FALSE(app.ui.focus);
    EXPECT_FALSE(app.whats_new) << "the card is dropped";
    EXPECT_EQ(app.message_scroll, 0.0f);
    EXPECT_EQ(app.unseen, 0u);
    // Messages and the hint are timed from the moment of entering, which is the frame time of
    // 12.5.
    EXPECT_EQ(app.history_time, 12.5);
    EXPECT_EQ(app.hint_since, 12.5);
    EXPECT_FALSE(app.settings_dirty);
    EXPECT_FALSE(settings::Settings::load(*app.settings_path).always_on_top) << "the settings were saved";

    // The hint belongs to overlay mode, so opening the panel ends it.
    open_panel(app);
    EXPECT_FALSE(app.hint_since.has_value());
}

TEST_F(ModesFixture, WithoutAMainWindowOnlyTheStateChanges) {
    // Without a window the mode flags still change, but nothing is sent to the window system.
    // click_through_applied therefore stays false, and maximising stores no rectangle to go back
    // to.
    app.hwnd.reset();
    app.shown = false;

    enter_overlay_mode(app);
    EXPECT_TRUE(app.overlay_active);
    EXPECT_FALSE(app.click_through_applied);
    open_panel(app);
    toggle_maximised(app);
    hide_window(app);

    EXPECT_TRUE(app.panel_open);
    EXPECT_FALSE(app.restore_rect.has_value());
    EXPECT_TRUE(window->calls.empty());
}

TEST_F(ModesFixture, MaximiseFillsTheWorkAreaAndRestoreGoesBack) {
    const PixelRect before = window->rect;
    struct Case {
        const char* name;
        std::optional<PixelRect> monitor, desktop;
        PixelRect expected;
    };
    // The work area is looked for in order: the window's monitor, then the whole desktop, then a
    // fixed 1280 x 720. Each row takes away one more source.
    const Case cases[] = {
        {"the window's monitor", PixelRect{1920, 0, 1280, 984}, PixelRect{0, 0, 3200, 984}, {1920, 0, 1280, 984}},
        {"no monitor: the desktop", std::nullopt, PixelRect{0, 0, 3200, 984}, {0, 0, 3200, 984}},
        {"neither: 1280 x 720 at the origin", std::nullopt, std::nullopt, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->monitor_area = c.monitor;
        window->desktop_area = c.desktop;

        // The first call stores the old rectangle in restore_rect. The second finds it there,
        // moves the window back and clears it, so the next row starts from the same place.
        toggle_maximised(app);
        EXPECT_EQ(window->rect, c.expected);
        EXPECT_EQ(app.restore_rect, before);
        EXPECT_EQ(app.settings.win_w, c.expected.width) << "the maximised rectangle is saved";

        toggle_maximised(app);
        EXPECT_EQ(window->rect, before);
        EXPECT_FALSE(app.restore_rect.has_value());
        EXPECT_EQ(app.settings.win_x, before.x);
        EXPECT_EQ(app.settings.win_h, before.height);
        EXPECT_TRUE(app.settings_dirty);
    }
}

TEST_F(ModesFixture, MaximiseLeavesTheSavedRectangleAloneWhenItCannotBeTrusted) {
    struct Case {
        const char* name;
        RunMode mode;
        bool minimised;
        PixelRect rect;
        std::optional<PixelRect> work_area;
    };
    // The first two rows have usable rectangles, but the window's state or the run mode forbids
    // saving. In the last two the maximised rectangle itself is unusable: far off screen, or 0 x
    // 0.
    const Case cases[] = {
        {"minimised", RunMode::Normal, true, {100, 100, 420, 640}, PixelRect{0, 0, 1920, 1040}},
        {"a test mode", RunMode::Screenshot, false, {100, 100, 420, 640}, PixelRect{0, 0, 1920, 1040}},
        {"parked far off screen",
         RunMode::Normal,
         false,
         {-32000, -32000, 160, 28},
         PixelRect{-32000, -32000, 160, 28}},
        {"no size", RunMode::Normal, false, {100, 100, 420, 640}, PixelRect{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App fresh;
        // The services move to the new App before it replaces the old one. Otherwise they would be
        // destroyed along with it and `window` would dangle.
        fresh.window_services = std::move(app.window_services);
        fresh.hwnd = app.hwnd;
        app = std::move(fresh);
        app.run_mode = c.mode;
        window->is_minimised = c.minimised;
        window->rect = c.rect;
        window->monitor_area = c.work_area;
        const settings::Settings saved = app.settings;

        toggle_maximised(app);

        // The window is still maximised and can be restored; only the saving is skipped.
        EXPECT_TRUE(app.restore_rect.has_value());
        EXPECT_EQ(app.settings.win_x, saved.win_x);
        EXPECT_EQ(app.settings.win_w, saved.win_w);
        EXPECT_FALSE(app.settings_dirty);
    }
}

}  // namespace
}  // namespace vc::app
