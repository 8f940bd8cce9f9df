#include "app/app.h"
#include "app/frame.h"
#include "app/startup.h"
#include "support/fake_shell.h"
#include "support/temp_dir.h"
#include "support/local_services.h"
#include "win/command_queue.h"

#include <gtest/gtest.h>

namespace vc::app {
namespace {

using win::AppCommand;

class FrameTest : public ::testing::Test {
protected:
    FrameTest() {
        (void)win::take_commands();  // nothing left over from another test
        app.run_mode = RunMode::Normal;
        test::no_update_checks(app);
        app.hwnd = shell.window;
        app.settings_path = dir.path() / "settings.json";
        app.fonts = render::make_font_set(1.0f);  // the frame draws the chat list
        shell.input_state.pointer = {-1, -1};  // away from the window unless a test moves it
    }
    WaitHint run_at(double clock) {
        shell.clock = clock;
        return frame(app, shell);
    }

    test::TempDir dir;
    test::FakeShell shell;
    App app;
};

TEST_F(FrameTest, SavesOnceMoreThanEightTenthsOfASecondPassedSinceTheFirstChange) {
    app.frame_time = 10.0;
    mark_settings_changed(app);
    app.frame_time = 10.5;
    mark_settings_changed(app);  // a later change does not move the deadline
    run_at(10.8);
    EXPECT_FALSE(std::filesystem::exists(*app.settings_path));
    run_at(10.81);
    EXPECT_TRUE(std::filesystem::exists(*app.settings_path));
    EXPECT_FALSE(app.settings_dirty);
}

TEST_F(FrameTest, RunsCommandsInTheOrderPushed) {
    app.overlay_active = true;
    win::push_command(AppCommand::TrayOverlayToggle);  // leaves the overlay for the panel
    win::push_command(AppCommand::HistoryHotkey);      // then sees the overlay off and does nothing
    run_at(5.0);
    EXPECT_TRUE(app.panel_open);
    EXPECT_FALSE(app.overlay_active);
    EXPECT_EQ(app.history_time, 0.0);

    app.overlay_active = true;
    win::push_command(AppCommand::HistoryHotkey);
    win::push_command(AppCommand::TrayQuit);
    win::push_command(AppCommand::HistoryHotkey);
    run_at(6.0);
    EXPECT_EQ(app.history_time, 6.0);
    EXPECT_TRUE(app.quit_requested);
}

TEST_F(FrameTest, TrayClicksShowThenOpenThenCloseAndSave) {
    shell.is_visible = false;
    app.shown = false;
    app.topmost_applied = true;
    win::push_command(AppCommand::TrayClick);
    run_at(1.0);
    EXPECT_TRUE(app.shown);
    EXPECT_TRUE(shell.is_visible);
    EXPECT_TRUE(shell.floating);
    EXPECT_FALSE(app.panel_open);

    win::push_command(AppCommand::TrayClick);
    run_at(2.0);
    EXPECT_TRUE(app.panel_open);
    EXPECT_FALSE(std::filesystem::exists(*app.settings_path));

    app.settings_dirty = true;
    app.ui.focus = 1;
    app.ui.color_editor = 2;
    win::push_command(AppCommand::TrayClick);
    run_at(3.0);
    EXPECT_FALSE(app.panel_open);
    EXPECT_FALSE(app.ui.focus || app.ui.color_editor) << "no field keeps the keyboard behind a closed panel";
    EXPECT_FALSE(app.settings_dirty);
    EXPECT_TRUE(std::filesystem::exists(*app.settings_path)) << "closing the panel saves at once";
}

TEST_F(FrameTest, TheSupportAndDonateEntriesOpenTheirPagesAtTheTop) {
    for (const auto& [command, page] : {std::pair{AppCommand::TraySupport, panel::SettingsPage::Help},
                                        std::pair{AppCommand::TrayDonate, panel::SettingsPage::Donate}}) {
        app.panel_open = true;
        app.panel.tab = panel::PanelTab::Chat;
        app.panel.about_view = panel::AboutView::Licence;
        app.panel.scroll = 120;
        app.ui.focus = 1;
        win::push_command(command);
        run_at(4.0);
        EXPECT_TRUE(app.panel_open);
        EXPECT_EQ(app.panel.tab, panel::PanelTab::Settings);
        EXPECT_EQ(app.panel.page, page);
        EXPECT_EQ(app.panel.about_view, panel::AboutView::None);
        EXPECT_EQ(app.panel.scroll, 0);
        EXPECT_FALSE(app.ui.focus);
    }
}

TEST_F(FrameTest, CloseRequestQuitsOnlyInNormalMode) {
    shell.close_asked = true;
    app.run_mode = RunMode::Screenshot;
    run_at(1.0);
    EXPECT_FALSE(app.quit_requested);
    app.run_mode = RunMode::Normal;
    run_at(2.0);
    EXPECT_TRUE(app.quit_requested);
}

TEST_F(FrameTest, OnlyARealScaleChangeInvalidatesLayouts) {
    shell.scale = 1.005f;
    run_at(1.0);
    EXPECT_EQ(app.layout_generation, 1u);
    EXPECT_EQ(app.scale, 1.0f);
    shell.scale = 1.25f;
    run_at(2.0);
    EXPECT_EQ(app.layout_generation, 2u);
    EXPECT_EQ(app.scale, 1.25f);
    EXPECT_EQ(app.fonts.scale, 1.25f);
}

TEST_F(FrameTest, DrawsOnATransparentClearWithTheWindowMaterialThenRestoresTheDefault) {
    app.material = platform::MaterialId{7};
    run_at(1.0);
    using Fake = test::FakeCanvas;
    const auto& calls = shell.drawing.calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), Fake::Call(Fake::Clear{platform::Color{0, 0, 0, 0}}));
    EXPECT_EQ(calls[1], Fake::Call(Fake::UseMaterial{platform::MaterialId{7}}));
    EXPECT_EQ(calls.back(), Fake::Call(Fake::UseMaterial{std::nullopt}));
}

TEST_F(FrameTest, WaitHintFollowsTheWindowState) {
    app.run_mode = RunMode::Screenshot;
    EXPECT_EQ(run_at(1.0), WaitHint{0});
    app.run_mode = RunMode::Normal;
    EXPECT_EQ(run_at(2.0), std::chrono::milliseconds(18));
    shell.is_minimised = true;
    EXPECT_EQ(run_at(3.0), std::chrono::milliseconds(100));
}

TEST(Startup, TestModesStartFromDefaultsAtTheWorkAreaCorner) {
    test::FakeShell shell;
    shell.scale = 1.5f;
    const App app = start_app(LaunchOptions{}, RunMode::Screenshot, shell);
    EXPECT_FALSE(app.settings_path);
    EXPECT_EQ(app.settings, settings::default_settings());
    EXPECT_EQ(shell.rect, (platform::PixelRect{60, 60, 630, 960}));
    EXPECT_FALSE(shell.close_held) << "the window-side start-up does nothing in the test modes";
    EXPECT_TRUE(app.material);
}

TEST(Startup, ScreenshotOptionsSetLanguageAndSize) {
    test::FakeShell shell;
    LaunchOptions options;
    options.lang = "de";
    options.size = WindowSize{1280, 720};
    App app = start_app(options, RunMode::Screenshot, shell);
    EXPECT_EQ(app.settings.language, "de");
    EXPECT_EQ(shell.rect, (platform::PixelRect{60, 60, 1280, 720}));

    options.lang = "fr";
    app = start_app(options, RunMode::Screenshot, shell);
    EXPECT_EQ(app.settings.language, settings::default_settings().language);
}

TEST(Startup, WithoutAMainWindowNothingIsPlaced) {
    test::FakeShell shell;
    shell.window = {};
    const platform::PixelRect before = shell.rect;
    const App app = start_app(LaunchOptions{}, RunMode::Screenshot, shell);
    EXPECT_EQ(app.tray_state, TrayState::NoMainWindow);
    EXPECT_EQ(shell.rect, before);
}

}  // namespace
}  // namespace vc::app
