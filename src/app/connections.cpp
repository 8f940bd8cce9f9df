/*
 * Connects, disconnects and reports the three chat platforms. Each connect stops the old worker
 * first, stores the cleaned channel in the settings, marks them as changed, and then starts a new
 * worker if the platform is wanted. The outcome is recorded in app.sources, which status_text
 * later reads back as a display line. apply_connections compares the input fields with what runs
 * or is stored, calls only the connects that are needed, and then picks the overlay or the panel.
 */
#include "app/connections.h"

#include "app/window_modes.h"
#include "net/channel_names.h"
#include "net/source_thread.h"
#include "texts/text_table.h"
#include "unicode/utf8.h"
#include "unicode/white_space.h"

#include <utility>
#include <variant>

namespace vc::app {
namespace {

using net::ChatSource;

// Longest error text the status line shows whole, in characters.
constexpr std::size_t kStatusErrorChars = 40;

std::size_t slot(ChatSource source) { return static_cast<std::size_t>(source); }

// The first step of every connect. The thread is not waited for; it ends at its next look at the flag.
void stop_worker(App& app, ChatSource source) {
    app.sources.stop_source(source);
    app.announced[slot(source)] = false;
}

// Callers run stop_worker first. The ticket ties the new thread to this start through its own stop
// flag and generation number.
void start_worker(App& app, ChatSource source, std::string channel, net::SourceBody body) {
    net::SourceTicket ticket = app.sources.start_source(source);
    net::SourceThreadArgs args{.events = app.event_tx.value(),
                               .channel = std::move(channel),
                               .stop = std::move(ticket.stop),
                               .source = source,
                               .generation = ticket.generation,
                               .endpoints = app.source_endpoints};
    net::start_source_thread(body, std::move(args));
    // The thread is given the event sender but not app.sources, so recording Connecting after its
    // start cannot overwrite anything it reported.
    app.sources.set_state(source, net::SourceConnecting{});
}

// YouTube and Kick run only when enabled, with a channel, and never in the test modes.
void connect_optional(App& app, ChatSource source, bool enabled, const std::string& channel, net::SourceBody body) {
    if (enabled && !channel.empty() && app.run_mode == RunMode::Normal) {
        start_worker(app, source, channel, body);
    } else {
        // Recorded explicitly, so disabling a platform or clearing its channel replaces whatever
        // state it showed before.
        app.sources.set_state(source, net::SourceOff{});
    }
}

bool german(const App& app) { return app.settings.language == "de"; }

std::string text(const App& app, std::string_view key) { return std::string(texts::lookup_text(german(app), key)); }

std::string error_line(const App& app, const std::string& error) {
    // These two exact messages show as the plain offline text, without the error prefix.
    if (error == "offline" || error == "chat ended") return text(app, "status.offline");
    // Cut at a character boundary, so a long error in any script stays valid UTF-8.
    const std::size_t cut = unicode::prefix_bytes(error, kStatusErrorChars);
    std::string shown = error.substr(0, cut);
    // An error of exactly 40 characters has cut equal to its size and gets no ellipsis; one of 45
    // keeps its first 40 and gets one.
    if (cut < error.size()) shown += "\u2026";
    return text(app, "status.error") + ": " + shown;
}

}  // namespace

void connect_twitch(App& app) {
    std::string channel = net::normalize_twitch_channel(app.panel.twitch_input);
    // Stopping comes before the check for an empty channel, because an empty input must end the
    // running source too.
    stop_worker(app, ChatSource::Twitch);
    app.emotes.clear_scope(net::EmoteScope::TwitchChannel);
    if (channel.empty()) {
        // The saved channel stays: an input that names no channel only disconnects.
        app.running_twitch_channel.clear();
        app.sources.set_state(ChatSource::Twitch, net::SourceOff{});
        return;
    }
    // The field, the settings and the running channel take their copies here, before the string is
    // moved into the worker.
    app.panel.twitch_input = channel;
    app.settings.twitch_channel = channel;
    app.running_twitch_channel = channel;
    mark_settings_changed(app);
    if (app.run_mode == RunMode::Normal)
        start_worker(app, ChatSource::Twitch, std::move(channel), net::run_twitch_source);
    // start_worker has already recorded this in normal mode; the line matters in the test modes,
    // where no worker starts.
    app.sources.set_state(ChatSource::Twitch, net::SourceConnecting{});
}

// The field keeps the text as typed and only the stored channel is trimmed, so comparisons with
// the field must trim it as well.
void connect_youtube(App& app) {
    stop_worker(app, ChatSource::YouTube);
    app.settings.youtube_channel = std::string(unicode::trim(app.panel.youtube_input));
    mark_settings_changed(app);
    connect_optional(app, ChatSource::YouTube, app.settings.youtube_enabled, app.settings.youtube_channel,
                     net::run_youtube_source);
}

void connect_kick(App& app) {
    stop_worker(app, ChatSource::Kick);
    app.emotes.clear_scope(net::EmoteScope::KickChannel);
    // Unlike with Twitch, an input that normalizes to nothing clears the stored channel too.
    app.panel.kick_input = net::normalize_kick_channel(app.panel.kick_input);
    app.settings.kick_channel = app.panel.kick_input;
    mark_settings_changed(app);
    connect_optional(app, ChatSource::Kick, app.settings.kick_enabled, app.settings.kick_channel, net::run_kick_source);
}

// The saved channel stays in the settings. With the running channel cleared, the next
// apply_connections reconnects if the field still names one.
void disconnect_twitch(App& app) {
    stop_worker(app, ChatSource::Twitch);
    app.running_twitch_channel.clear();
    app.sources.set_state(ChatSource::Twitch, net::SourceOff{});
}

void apply_connections(App& app) {
    const std::string twitch = net::normalize_twitch_channel(app.panel.twitch_input);
    if (!twitch.empty() && twitch != app.running_twitch_channel) connect_twitch(app);
    // This must stay a reference: the connects below change the settings, and the any_channel test
    // has to see the new values.
    const settings::Settings& s = app.settings;
    if (s.youtube_enabled && unicode::trim(app.panel.youtube_input) != s.youtube_channel) connect_youtube(app);
    if (s.kick_enabled && net::normalize_kick_channel(app.panel.kick_input) != s.kick_channel) connect_kick(app);

    // Judged by the stored channels, so a saved Twitch channel counts even while its field is
    // empty.
    const bool any_channel = !s.twitch_channel.empty() || (s.youtube_enabled && !s.youtube_channel.empty()) ||
                             (s.kick_enabled && !s.kick_channel.empty());
    if (any_channel) {
        enter_overlay_mode(app);
        return;
    }
    open_panel(app);
    app.panel.tab = panel::PanelTab::Connection;
    app.panel.about_view = panel::AboutView::None;
    app.panel.scroll = 0.0f;
    app.toast.text = text(app, "toast.channel.first");
    app.toast.time = app.frame_time;
}

net::SourceState platform_status(const App& app, ChatSource source) { return app.sources.state(source); }

std::string status_text(const App& app, ChatSource source) {
    const net::SourceState state = platform_status(app, source);
    if (const auto* error = std::get_if<net::SourceError>(&state)) return error_line(app, error->text);
    if (std::holds_alternative<net::SourceConnecting>(state)) return text(app, "status.connecting");
    if (std::holds_alternative<net::SourceConnected>(state)) return text(app, "status.connected");
    return text(app, "status.off");
}

}  // namespace vc::app
