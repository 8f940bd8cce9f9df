/*
 * Runs init_window and shutdown on an App with a fake shell and a settings path in a temporary
 * folder. The start tests check how the saved settings lead to the overlay, the panel, the welcome
 * line and a running Twitch source. The shutdown test checks that the source is stopped and which
 * window position reaches the settings file. One further test covers which channel names the crash
 * module keeps.
 */
#include "app/start_mode.h"

#include "app/lifecycle.h"
#include "crash/channel_scrub.h"
#include "support/fake_shell.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vc::app {
namespace {

using net::ChatSource;

// A normal run whose channel fields start as the saved channels, as the start-up leaves them.
struct StartFixture : ::testing::Test {
    App app;
    test::FakeShell shell;
    test::TempDir dir;

    StartFixture() {
        app.run_mode = RunMode::Normal;
        auto [tx, rx] = net::Channel<net::ChatEvent>::make();
        app.event_tx.emplace(std::move(tx));
        app.event_rx.emplace(std::move(rx));
        // The start-up fetches the global emote lists; they must fail at once, not reach the real services.
        app.emote_endpoints = {"http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1", {}};
        app.settings_path = dir.path() / "settings.json";
    }
    // Sets the stop flag of whatever a test left running before the App member is destroyed;
    // stopping a platform that is already off does no harm.
    ~StartFixture() override {
        for (const ChatSource s : {ChatSource::Twitch, ChatSource::YouTube, ChatSource::Kick}) app.sources.stop_source(s);
    }
    void start() {
        app.panel.twitch_input = app.settings.twitch_channel;
        app.panel.youtube_input = app.settings.youtube_channel;
        app.panel.kick_input = app.settings.kick_channel;
        init_window(app, shell);
    }
    // Looks only at the newest message. The empty check has to come first, as size() - 1 is no
    // valid index on an empty list.
    bool welcome_shown() const {
        return !app.messages.empty() && app.messages[app.messages.size() - 1].platform == net::kPlatformSystem;
    }
};

TEST_F(StartFixture, ConfiguredChannelsDecideBetweenOverlayAndTheWelcomeLine) {
    struct Case {
        const char* what;
        std::string twitch, youtube;
        bool youtube_enabled, auto_connect, start_overlay;
        // The outcome expected after start(). In the first row start_overlay is true, yet without
        // a channel the overlay stays off and the panel opens with the welcome line.
        bool overlay, panel, welcome, twitch_running;
    };
    const Case cases[] = {
        {"first start without a channel", "", "", false, true, true, false, true, true, false},
        {"a channel, connect and overlay", "somechannel", "", false, true, true, true, false, false, true},
        {"no auto-connect still starts the overlay", "somechannel", "", false, false, true, true, false, false, false},
        {"overlay off: window mode as built", "somechannel", "", false, true, false, false, false, false, true},
        {"a YouTube channel while YouTube is off counts as none", "", "@yt", false, true, true, false, true, true,
         false},
    };
    // The rows share one App, so each must write all five settings and leave nothing behind for
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.settings.twitch_channel = c.twitch;
        app.settings.youtube_channel = c.youtube;
        app.settings.youtube_enabled = c.youtube_enabled;
        app.settings.auto_connect = c.auto_connect;
        app.settings.start_overlay = c.start_overlay;
        start();
        EXPECT_TRUE(shell.close_held);
        EXPECT_EQ(app.overlay_active, c.overlay);
        EXPECT_EQ(app.panel_open, c.panel);
        EXPECT_EQ(welcome_shown(), c.welcome);
        EXPECT_EQ(app.sources.running(ChatSource::Twitch), c.twitch_running);
        // Reset for the next row.
        app.sources.stop_source(ChatSource::Twitch);
        // The predicate refuses every message, which empties the list. Otherwise the welcome line
        // of the first row would still be the newest message in the second, which expects none.
        app.messages.retain([](const net::ChatMessage&) { return false; });
        app.overlay_active = app.panel_open = false;
    }
}

TEST_F(StartFixture, TheTestModesDoNothingAtStart) {
    // The fixture sets RunMode::Normal, so the mode has to change before start() calls
    // init_window.
    app.run_mode = RunMode::SelfTest;
    start();
    EXPECT_FALSE(shell.close_held);
    EXPECT_TRUE(app.messages.empty());
    EXPECT_FALSE(app.panel_open || app.overlay_active);
}

// Blanks around the name go before the length is judged, and a leading @ stays in the result. In
// UTF-8 "äö" takes four bytes but is two characters, so it is dropped, while "äöü" with three is
// kept.
TEST(CrashChannelNames, OnlyNamesLongerThanTwoCharactersAreScrubbed) {
    EXPECT_EQ(crash::keep_channel_name("ab"), std::nullopt);
    EXPECT_EQ(crash::keep_channel_name(""), std::nullopt);
    EXPECT_EQ(crash::keep_channel_name(" @abc "), "@abc");
    EXPECT_EQ(crash::keep_channel_name(" äöü "), "äöü") << "characters, not bytes";
    EXPECT_EQ(crash::keep_channel_name("äö"), std::nullopt);
}

TEST_F(StartFixture, ShutdownStopsTheSourcesAndSavesOnlyWhatCanBeTrusted) {
    struct Case {
        const char* what;
        RunMode mode;
        bool minimised;
        std::int32_t x;  // where the window is
        bool saved;
        // Compared only when saved is true, so the 0 in the last row is never looked at.
        std::int32_t win_x;  // in the saved file
    };
    const Case cases[] = {
        {"normal", RunMode::Normal, false, 300, true, 300},
        {"minimised keeps the last rectangle", RunMode::Normal, true, 300, true, 77},
        {"parked far off-screen keeps it too", RunMode::Normal, false, -32000, true, 77},
        {"a test run saves nothing", RunMode::Screenshot, false, 300, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of the row before, so that a file found afterwards was written by this
        // shutdown. Removing a file that does not exist is no error.
        std::filesystem::remove(*app.settings_path);
        app.run_mode = c.mode;
        app.hwnd = shell.window;
        // 77 plays the last remembered position: a row that expects 77 shows the current rectangle
        // was ignored, one that expects 300 shows it was taken over.
        app.settings.win_x = 77;
        shell.rect = {c.x, 200, 420, 640};
        shell.is_minimised = c.minimised;
        // The flag is kept apart from its ticket so that it can still be read after shutdown has
        // stopped the source.
        const net::StopFlag flag = app.sources.start_source(ChatSource::Twitch).stop;
        shutdown(app, shell);
        EXPECT_TRUE(flag->load());
        EXPECT_FALSE(app.sources.running(ChatSource::Twitch));
        EXPECT_EQ(std::filesystem::exists(*app.settings_path), c.saved);
        if (c.saved) {
            EXPECT_EQ(settings::Settings::load(*app.settings_path).win_x, c.win_x);
        }
    }
}

}  // namespace
}  // namespace vc::app
