/*
 * Drives connecting, reconnecting and stopping of the three chat platforms through an App, after
 * table tests for channel names and status lines. The SourceControl tests start threads and read
 * their Status events from app.event_rx, telling old and new threads apart by generation.
 * ApplyConnections builds on the same setup but stays in a test mode without threads, where a
 * cleared entry in app.announced reveals a reconnect. In both, the text in app.panel is the input,
 * and the effects are read from app.settings, app.sources and the panel itself.
 */
#include "app/connections.h"
#include "app/startup.h"
#include "net/channel_names.h"
#include "support/env.h"
#include "support/fake_shell.h"
#include "support/local_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace vc::app {
namespace {

using namespace std::chrono_literals;
using net::ChatSource;
using net::SourceState;

TEST(ChannelNames, NormalisersTurnWhatWasTypedIntoTheChannelKey) {
    struct Case {
        const char* typed;
        const char* twitch;
        const char* kick;
    };
    // Both functions cut at a slash, question mark or blank and lower the case, but each knows
    // only its own site's address. Twitch then drops characters that can't be in a name, so
    // "na-me!" gives "name", while Kick keeps them. That is why the Kick link comes out as "https"
    // for Twitch: the cut leaves "https:" and the colon is dropped.
    const Case cases[] = {
        {"  https://www.twitch.tv/SomeName?x=1 ", "somename", "https:"},
        {"https://kick.com/Some_Name?ref=x", "https", "some_name"},
        {"#@Name", "name", "#@name"},
        {"na-me!", "name", "na-me!"},
        {"@Streamer/videos", "streamer", "streamer"},
        {"some.name", "somename", "some.name"},
        {"twitch.tv/first/twitch.tv/Last/videos", "last", "twitch.tv"},  // the last address counts
        {"Two Words", "two", "two"},
        {"ÄRGER", "rger", "ärger"},
        {"@@##name", "name", "##name"},  // '#' before '@' only
        {"twitch.tv/", "", "twitch.tv"},
        {" \t ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(net::normalize_twitch_channel(c.typed), c.twitch) << c.typed;
        EXPECT_EQ(net::normalize_kick_channel(c.typed), c.kick) << c.typed;
    }
}

TEST(StatusText, ShowsTheStateInTheSettingsLanguage) {
    // Exactly the longest error text shown whole; one more character and the line is cut to 40
    // with an ellipsis.
    const std::string forty(40, 'e');
    // 41 characters in 82 bytes. The expected line keeps the first 80 bytes, which are 40
    // characters, so a limit counted in bytes would fail here.
    const std::string umlauts = [] {
        std::string s;
        for (int i = 0; i < 41; ++i) s += "ä";
        return s;
    }();
    struct Case {
        SourceState state;
        const char* language;
        std::string line;
    };
    // "offline" and "chat ended" are matched exactly and mean not live; "Offline" with a capital
    // is shown like any other error.
    const Case cases[] = {
        {net::SourceOff{}, "en", "Not connected"},
        {net::SourceConnecting{}, "de", "Verbinde …"},
        {net::SourceConnected{}, "en", "Connected"},
        {net::SourceError{"offline"}, "en", "Not live"},
        {net::SourceError{"chat ended"}, "de", "Nicht live"},
        {net::SourceError{"Offline"}, "en", "Error: Offline"},
        {net::SourceError{"closed"}, "de", "Fehler: closed"},
        {net::SourceError{forty}, "en", "Error: " + forty},
        {net::SourceError{forty + "x"}, "en", "Error: " + forty + "…"},
        // Characters, not bytes: each 'ä' is two bytes.
        {net::SourceError{umlauts}, "en", "Error: " + umlauts.substr(0, 80) + "…"},
    };
    App app;
    EXPECT_EQ(status_text(app, ChatSource::YouTube), "Not connected");  // no entry yet
    for (const Case& c : cases) {
        // The same App switches language between cases, so the text has to be chosen at the time
        // of the call.
        app.settings.language = c.language;
        app.sources.set_state(ChatSource::Kick, c.state);
        EXPECT_EQ(platform_status(app, ChatSource::Kick), c.state) << c.line;
        EXPECT_EQ(status_text(app, ChatSource::Kick), c.line);
    }
    // The states set for Kick must not show up at another platform.
    EXPECT_EQ(platform_status(app, ChatSource::Twitch), SourceState{net::SourceOff{}});
}

// An App that can start source threads; they point at a local port nothing listens on and are stopped at the end.
struct SourceControl : ::testing::Test {
    App app;

    SourceControl() { setup(); }
    void setup() {
        // Source threads send into one end and wait_for_status reads from the other; the App owns
        // both.
        auto [tx, rx] = net::Channel<net::ChatEvent>::make();
        app.event_tx.emplace(std::move(tx));
        app.event_rx.emplace(std::move(rx));
        app.source_endpoints = test::nowhere_sources();
        // Stands for the current time: the checks for dirty_since and the toast's time expect this
        // 50.0.
        app.frame_time = 50.0;
        // Starts with each platform marked, in the order Twitch, YouTube, Kick, so that a connect
        // shows as its entry turning false.
        app.announced = {true, true, true};
    }
    // The threads are detached: each is waited for until it said it ended, so none outlives the test process.
    ~SourceControl() override {
        for (ChatSource s : {ChatSource::Twitch, ChatSource::YouTube, ChatSource::Kick}) {
            // A platform that isn't running would send no further Off event, and the wait would
            // last its full five seconds.
            if (!app.sources.running(s) || !app.event_rx) continue;
            // Read before the stop, so that the wait looks for the thread being stopped whatever
            // stop_source does to the number.
            const std::uint64_t generation = app.sources.generation(s);
            app.sources.stop_source(s);
            (void)wait_for_status(s, generation, net::SourceOff{});
        }
    }

    // Waits for a status of the platform with the given generation and state; the events before it are dropped.
    bool wait_for_status(ChatSource source, std::uint64_t generation, const SourceState& state) {
        // The limit turns a missing event into a failed check instead of a hanging test.
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < give_up) {
            while (std::optional<net::ChatEvent> e = app.event_rx->try_receive()) {
                const auto* status = std::get_if<net::event::Status>(&e->kind);
                // The generation has to match as well, as an old thread of the same platform may
                // still be sending. Since events that don't match are lost, a test must wait for
                // events in the order they arrive.
                if (status && status->source == source && e->generation == generation && status->state == state)
                    return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    void have_emotes() {
        // One emote in each scope is enough, because the tests only ask whether a scope still has
        // a list.
        for (auto scope : {net::EmoteScope::Global, net::EmoteScope::TwitchChannel, net::EmoteScope::KickChannel})
            app.emotes.replace(scope, net::EmoteProvider::SevenTv, {net::EmoteDef{"Kappa", "u", false}});
    }
    bool has_emotes(net::EmoteScope scope) const {
        return app.emotes.list(scope, net::EmoteProvider::SevenTv) != nullptr;
    }
};

TEST_F(SourceControl, AConnectStopsTheOldThreadAndStartsAFreshOne) {
    struct Case {
        ChatSource source;
        void (*connect)(App&);
        // Pointers to members let one loop serve the three platforms, each with its own input
        // field and setting.
        std::string panel::PanelState::*input;
        const char* typed;
        std::string settings::Settings::*setting;
        const char* saved;
    };
    const Case cases[] = {
        {ChatSource::Twitch, connect_twitch, &panel::PanelState::twitch_input, " #SomeName ", &settings::Settings::twitch_channel,
         "somename"},
        {ChatSource::YouTube, connect_youtube, &panel::PanelState::youtube_input, " @Handle ", &settings::Settings::youtube_channel,
         "@Handle"},
        {ChatSource::Kick, connect_kick, &panel::PanelState::kick_input, "@Streamer", &settings::Settings::kick_channel, "streamer"},
    };
    // YouTube and Kick connect only when enabled; Twitch has no such switch.
    app.settings.youtube_enabled = app.settings.kick_enabled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        app.panel.*c.input = c.typed;
        c.connect(app);
        // Kept because the second connect gives the platform a new generation, and the old
        // thread's last event is looked up by this one.
        const std::uint64_t first = app.sources.generation(c.source);
        ASSERT_TRUE(app.sources.running(c.source));
        EXPECT_EQ(platform_status(app, c.source), SourceState{net::SourceConnecting{}});
        EXPECT_EQ(app.settings.*c.setting, c.saved);
        EXPECT_FALSE(app.announced[static_cast<std::size_t>(c.source)]);
        EXPECT_TRUE(wait_for_status(c.source, first, net::SourceConnecting{}));

        // Connecting again restarts the thread even though the channel is the same; skipping
        // unchanged channels is left to apply_connections.
        c.connect(app);
        const std::uint64_t second = app.sources.generation(c.source);
        EXPECT_NE(second, first);
        EXPECT_TRUE(wait_for_status(c.source, first, net::SourceOff{})) << "the old thread saw its flag";
        // wait_for_status only takes events off the channel, so the old thread's Off has not been
        // applied to the app.
        EXPECT_EQ(platform_status(app, c.source), SourceState{net::SourceConnecting{}});
        EXPECT_TRUE(app.sources.running(c.source));
    }
    // Twitch and Kick write the cleaned name back into their field, unlike YouTube, where only the
    // setting is trimmed.
    EXPECT_EQ(app.panel.twitch_input, "somename");
    EXPECT_EQ(app.running_twitch_channel, "somename");
    EXPECT_EQ(app.panel.youtube_input, " @Handle ");  // the field keeps what was typed
    EXPECT_EQ(app.panel.kick_input, "streamer");
    EXPECT_TRUE(app.settings_dirty);
    EXPECT_EQ(app.dirty_since, 50.0);
}

TEST_F(SourceControl, AConnectForgetsTheOldChannelsEmotesAndConnectedLine) {
    // Fills the three scopes first, so a list missing afterwards was removed by the connect.
    have_emotes();
    app.panel.twitch_input = "name";
    connect_twitch(app);
    EXPECT_FALSE(has_emotes(net::EmoteScope::TwitchChannel));
    EXPECT_TRUE(has_emotes(net::EmoteScope::KickChannel));
    EXPECT_EQ(app.announced, (std::array<bool, 3>{false, true, true}));

    // Refills the Twitch scope that the first connect emptied, to show that connecting Kick leaves
    // it alone.
    have_emotes();
    connect_kick(app);
    EXPECT_TRUE(has_emotes(net::EmoteScope::TwitchChannel));
    EXPECT_FALSE(has_emotes(net::EmoteScope::KickChannel));
    EXPECT_TRUE(has_emotes(net::EmoteScope::Global));
    // Twitch is still false from the first connect, as have_emotes doesn't touch these marks.
    EXPECT_EQ(app.announced, (std::array<bool, 3>{false, true, false}));
}

TEST_F(SourceControl, ATwitchInputWithoutAChannelOnlyDisconnects) {
    app.panel.twitch_input = "name";
    connect_twitch(app);
    // Taken while the thread runs, to recognise its Off event after the disconnect.
    const std::uint64_t running = app.sources.generation(ChatSource::Twitch);
    // Cleared so that the check at the end shows whether the second connect marked the settings as
    // changed.
    app.settings_dirty = false;

    // No character of this can be in a Twitch name, so nothing is left of it. The saved channel
    // and the typed text stay; only the running channel is cleared.
    app.panel.twitch_input = "!!!";
    connect_twitch(app);
    EXPECT_FALSE(app.sources.running(ChatSource::Twitch));
    EXPECT_EQ(platform_status(app, ChatSource::Twitch), SourceState{net::SourceOff{}});
    EXPECT_TRUE(wait_for_status(ChatSource::Twitch, running, net::SourceOff{}));
    EXPECT_EQ(app.settings.twitch_channel, "name");
    EXPECT_EQ(app.panel.twitch_input, "!!!");
    EXPECT_EQ(app.running_twitch_channel, "");
    EXPECT_FALSE(app.settings_dirty);
}

TEST_F(SourceControl, PlatformsThatAreNotWantedShowOffWithoutAThread) {
    struct Case {
        const char* name;
        RunMode mode;
        bool enabled;
        const char* typed;
        const char* saved;  // the YouTube setting afterwards
    };
    const Case cases[] = {
        {"self-test", RunMode::SelfTest, true, " name", "name"},
        {"screenshot", RunMode::Screenshot, true, "name", "name"},
        {"disabled", RunMode::Normal, false, "name", "name"},
        {"enabled without a channel", RunMode::Normal, true, "  ", ""},
    };
    // The cases share one App. The last one therefore also shows that blank text clears the
    // YouTube channel which the earlier cases saved as "name".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.run_mode = c.mode;
        app.settings.youtube_enabled = app.settings.kick_enabled = c.enabled;
        app.panel.twitch_input = app.panel.youtube_input = app.panel.kick_input = c.typed;
        connect_youtube(app);
        connect_kick(app);
        // Left out in normal mode, where Twitch would start a thread for "name" whatever the
        // enabled flags say.
        if (c.mode != RunMode::Normal) connect_twitch(app);
        for (ChatSource s : {ChatSource::YouTube, ChatSource::Kick}) {
            EXPECT_FALSE(app.sources.running(s));
            EXPECT_EQ(platform_status(app, s), SourceState{net::SourceOff{}});
        }
        // The settings follow the fields even when nothing connects; an empty Kick field clears the channel.
        // In a test mode Twitch with a channel shows Connecting all the same.
        EXPECT_EQ(app.settings.youtube_channel, c.saved);
        // Compared with the field after the connect, which has rewritten it: " name" has become
        // "name" in both places.
        EXPECT_EQ(app.settings.kick_channel, app.panel.kick_input);
        if (c.mode != RunMode::Normal) {
            EXPECT_FALSE(app.sources.running(ChatSource::Twitch));
            EXPECT_EQ(platform_status(app, ChatSource::Twitch), SourceState{net::SourceConnecting{}});
        }
    }
}

TEST_F(SourceControl, TheChannelFieldsStartAsTheSavedChannelsSoAnApplyKeepsThem) {
    test::TempDir dir;
    // Must be set before settings_path or start_app is called, so that both use the temporary
    // folder and not the user's own settings.
    test::ScopedEnv appdata("APPDATA", dir.path().string());
    settings::Settings saved;
    saved.twitch_channel = "somename";
    saved.youtube_channel = "@yt";
    saved.kick_channel = "streamer";
    saved.youtube_enabled = saved.kick_enabled = true;
    std::filesystem::create_directories(settings::settings_path().parent_path());
    // Stops the test here on failure, since start_app would have no saved channels to read.
    ASSERT_TRUE(saved.save(settings::settings_path()));

    test::FakeShell shell;
    // Nothing of the normal start may reach the real services.
    ServiceEndpoints local;
    // Each address points at the local machine, so threads and requests fail there instead of
    // leaving it.
    local.sources = test::nowhere_sources();
    local.emotes = {"http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1", {}};
    local.updates.base = "http://127.0.0.1:1/chat";
    // Replaces the App made by setup, its event channel included. The fixture's destructor then
    // stops the threads of this new one.
    app = start_app(LaunchOptions{}, RunMode::Normal, shell, local);
    EXPECT_EQ(app.panel.twitch_input, "somename");
    EXPECT_EQ(app.panel.youtube_input, "@yt");
    EXPECT_EQ(app.panel.kick_input, "streamer");

    // The tray's overlay command before the panel was ever opened connects Twitch and keeps the other channels.
    apply_connections(app);
    EXPECT_EQ(app.settings.youtube_channel, "@yt");
    EXPECT_EQ(app.settings.kick_channel, "streamer");
    EXPECT_EQ(app.running_twitch_channel, "somename");
    EXPECT_TRUE(app.overlay_active);
}

// apply_connections in a test mode: no threads, so a reconnect shows as the platform's connected line being
// forgotten.
struct ApplyConnections : SourceControl {
    ApplyConnections() { reset(); }
    void reset() {
        // Drops what an earlier case left behind. That includes the channel and the announced
        // marks, so setup has to run again before the values below are filled in.
        app = App{};
        setup();
        app.run_mode = RunMode::SelfTest;
        auto& s = app.settings;
        // Setting, running channel and field start out equal, so nothing counts as changed until a
        // case edits a field.
        s.twitch_channel = app.running_twitch_channel = app.panel.twitch_input = "somename";
        s.youtube_channel = app.panel.youtube_input = "@yt";
        s.kick_channel = app.panel.kick_input = "streamer";
        s.youtube_enabled = s.kick_enabled = true;
    }
    // Lists platforms in the fixed order Twitch, YouTube, Kick; expected lists must use the same
    // order, as vectors compare by position.
    std::vector<ChatSource> reconnected() const {
        std::vector<ChatSource> out;
        for (ChatSource s : {ChatSource::Twitch, ChatSource::YouTube, ChatSource::Kick})
            if (!app.announced[static_cast<std::size_t>(s)]) out.push_back(s);
        return out;
    }
};

TEST_F(ApplyConnections, ReconnectsExactlyThePlatformsWhoseChannelChanged) {
    using enum ChatSource;
    struct Case {
        const char* name;
        const char* twitch;
        const char* youtube;
        const char* kick;
        bool kick_enabled;
        std::vector<ChatSource> reconnected;
    };
    const Case cases[] = {
        {"nothing changed", "somename", "@yt", "streamer", true, {}},
        {"the same names typed differently", "https://twitch.tv/SomeName", " @yt ", "@Streamer", true, {}},
        {"Kick only", "somename", "@yt", "Other", true, {Kick}},
        {"Kick disabled: its field is ignored", "somename", "@yt", "Other", false, {}},
        {"a Twitch field that names no channel", "!!!", "@yt", "streamer", true, {}},
        {"all three", "#Next", "@other", "kick.com/other", true, {Twitch, YouTube, Kick}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        app.panel.twitch_input = c.twitch;
        app.panel.youtube_input = c.youtube;
        app.panel.kick_input = c.kick;
        // Has to come after reset, which switches Kick on again.
        app.settings.kick_enabled = c.kick_enabled;
        apply_connections(app);
        EXPECT_EQ(reconnected(), c.reconnected);
        EXPECT_TRUE(app.overlay_active);
        EXPECT_FALSE(app.panel_open);
    }
}

TEST_F(ApplyConnections, WithoutAnyChannelOpensTheConnectionTabWithAHint) {
    struct Case {
        const char* name;
        const char* twitch;
        const char* youtube;
        bool youtube_enabled;
        const char* kick;
        const char* language;
        const char* toast;  // nullptr: the overlay starts
    };
    // A channel counts only while its platform is enabled, so "@yt" with YouTube switched off
    // still leads to the hint. Any one usable channel is enough, and Twitch may stay empty.
    const Case cases[] = {
        {"nothing anywhere", "", "", true, "", "en", "Enter a channel first."},
        {"German", "", "", true, "", "de", "Gib zuerst einen Kanal ein."},
        {"only a disabled YouTube channel", "", "@yt", false, "", "en", "Enter a channel first."},
        {"YouTube alone", "", "@yt", true, "", "en", nullptr},
        {"Kick alone", "", "", true, "streamer", "en", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        App& a = app;
        // Replaces the three places where reset put "somename", so that no Twitch channel is left
        // over.
        a.settings.twitch_channel = a.running_twitch_channel = a.panel.twitch_input = c.twitch;
        a.settings.youtube_channel = a.panel.youtube_input = c.youtube;
        a.settings.kick_channel = a.panel.kick_input = c.kick;
        a.settings.youtube_enabled = c.youtube_enabled;
        a.settings.language = c.language;
        // Tab, about view and scroll start away from the values expected below, so the checks
        // prove that the call moved them.
        a.panel_open = true;
        a.panel.tab = panel::PanelTab::Settings;
        a.panel.about_view = panel::AboutView::Privacy;
        a.panel.scroll = 120.0f;
        apply_connections(a);
        if (c.toast == nullptr) {
            EXPECT_TRUE(a.overlay_active);
            // The text is optional; without a hint it has no value at all.
            EXPECT_FALSE(a.toast.text);
            continue;
        }
        EXPECT_FALSE(a.overlay_active);
        EXPECT_TRUE(a.panel_open);
        EXPECT_EQ(a.panel.tab, panel::PanelTab::Connection);
        EXPECT_EQ(a.panel.about_view, panel::AboutView::None);
        EXPECT_EQ(a.panel.scroll, 0.0f);
        // The hint follows the language in the settings, as the German case shows.
        EXPECT_EQ(a.toast.text, c.toast);
        // Taken from frame_time, which setup put at 50.0.
        EXPECT_EQ(a.toast.time, 50.0);
    }
}

}  // namespace
}  // namespace vc::app
