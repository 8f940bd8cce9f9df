/*
 * Chooses between two endings of a normal start. Without a configured channel the user gets a
 * system notice in the chat and the open panel, and nothing connects; otherwise connecting and
 * entering the overlay are decided separately.
 */
#include "app/start_mode.h"

#include "app/connections.h"
#include "app/front_layer.h"
#include "app/window_modes.h"
#include "texts/text_table.h"
#include "unicode/white_space.h"

#include <string>

namespace vc::app {

namespace {

void push_welcome_line(App& app) {
    net::ChatMessage line;
    line.parts.emplace_back(net::TextPart{std::string(texts::lookup_text(app.settings.language == "de", "sys.welcome"))});
    line.notice = true;
    line.platform = net::kPlatformSystem;
    line.time = app.frame_time;
    app.messages.push(std::move(line), app.settings);
}

}  // namespace

// Twitch has no enable switch here, so its name alone counts, while a YouTube or Kick name is
// ignored when its platform is disabled.
bool channels_configured(const settings::Settings& s) {
    return !s.twitch_channel.empty() || (s.youtube_enabled && !s.youtube_channel.empty()) ||
           (s.kick_enabled && !s.kick_channel.empty());
}

void connect_and_choose_mode(App& app) {
    if (!channels_configured(app.settings)) {
        push_welcome_line(app);
        open_panel(app);
        return;
    }
    if (app.settings.auto_connect) {
        // Trimmed, so an input of nothing but blanks starts no Twitch connection.
        if (!unicode::trim(app.panel.twitch_input).empty()) connect_twitch(app);
        connect_youtube(app);
        connect_kick(app);
    }
    if (app.settings.start_overlay && !front_layer_waiting(app)) enter_overlay_mode(app);
}

}  // namespace vc::app
