/*
 * Draws a section for each chat platform, then start-up and language. Text fields and switches
 * write straight into the app's panel and settings state, while connecting, disconnecting and a
 * language change are only queued with `page.push`. An action is pushed after its control has
 * written the new value, so that value is already in place. Only the auto-connect switch reports
 * through the returned flags.
 */
#include "panel/connection_page.h"

#include "app/connections.h"
#include "net/channel_names.h"
#include "net/chat_records.h"
#include "panel/field_row.h"
#include "ui/choices.h"
#include "ui/text_blocks.h"
#include "ui/toggle.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vc::panel {
namespace {

void status_line(PageContext& page, net::ChatSource source) {
    ui::paragraph(page.ui, "Status: " + app::status_text(page.app, source), false);
}

// The button disconnects only while the field still names the channel that runs; any other text reconnects.
bool twitch_connected(const app::App& app) {
    // The empty check comes first because with nothing running a blank field could otherwise
    // compare equal and count as connected. The typed text is normalized before comparing, so a
    // different spelling of the running channel can still match.
    return !app.running_twitch_channel.empty() &&
           app.running_twitch_channel == net::normalize_twitch_channel(app.panel.twitch_input);
}

void twitch_section(PageContext& page) {
    app::App& app = page.app;
    ui::section_header(page.ui, page.text("h.twitch"));
    // Taken before the field is drawn, since the button needs its label now. The value may be out
    // of date once the row has handled input, so it is not reused for the action.
    const bool connected = twitch_connected(app);
    const FieldRowResult row = field_row(page.ui, "tw", app.panel.twitch_input, page.text("twitch.placeholder"),
                                         page.text(connected ? "disconnect" : "connect"), !connected);
    // Decided on the text as it stands after this frame's typing, which is what the connect reads.
    if (row.submitted) {
        // With "abc" running, changing the field to "abd" and submitting in the same frame
        // connects, even though the button was still labelled as disconnect.
        page.push(twitch_connected(app) ? PanelActionKind::DisconnectTwitch : PanelActionKind::ConnectTwitch);
    }
    status_line(page, net::ChatSource::Twitch);
    ui::paragraph(page.ui, page.text("twitch.info"), true);
}

// A platform that is read only while its switch is on; switching it off also goes through the connect, which
// stops the running source.
struct OptionalPlatform {
    net::ChatSource source;
    std::string_view section_key, enable_key, field_id, placeholder_key;
    // Empty when the platform has no explanatory paragraph, as for Kick.
    std::optional<std::string_view> info_key;
    // This and `input` refer to the app's own state, so the section edits it directly. The struct
    // is meant to live only for the call.
    bool& enabled;
    std::string& input;
    PanelActionKind connect;
};

void optional_platform_section(PageContext& page, const OptionalPlatform& platform) {
    ui::section_header(page.ui, page.text(platform.section_key));
    // Pushed for both directions of the switch; `enabled` already holds the new state.
    if (ui::toggle(page.ui, page.text(platform.enable_key), platform.enabled)) page.push(platform.connect);
    // Reads the value just toggled, so the field and status appear or vanish in the same frame.
    if (!platform.enabled) return;
    if (field_row(page.ui, platform.field_id, platform.input, page.text(platform.placeholder_key), page.text("connect"),
                  true)
            .submitted) {
        page.push(platform.connect);
    }
    status_line(page, platform.source);
    if (platform.info_key) ui::paragraph(page.ui, page.text(*platform.info_key), true);
}

void language_section(PageContext& page) {
    std::string& language = page.app.settings.language;
    ui::section_header(page.ui, page.text("h.language"));
    constexpr std::array<std::string_view, 2> kLabels{"Deutsch", "English"};
    // Any code other than "de" shows as English. A stored "fr", say, selects the second pill and
    // stays "fr" until the user picks one.
    std::size_t selected = language == "de" ? 0 : 1;
    if (ui::choice_pills(page.ui, kLabels, selected)) {
        language = selected == 0 ? "de" : "en";
        page.push(PanelActionKind::LanguageChanged);
    }
}

}  // namespace

PageFlags draw_connection_page(PageContext& page) {
    PageFlags flags;
    app::App& app = page.app;
    twitch_section(page);
    // The values follow the field order of OptionalPlatform. Four neighbouring ones are plain
    // strings, so swapping two would still compile.
    optional_platform_section(page, {net::ChatSource::YouTube, "h.youtube", "youtube.enable", "yt",
                                     "youtube.placeholder", "youtube.info", app.settings.youtube_enabled,
                                     app.panel.youtube_input, PanelActionKind::ConnectYouTube});
    optional_platform_section(page, {net::ChatSource::Kick, "h.kick", "kick.enable", "kk", "kick.placeholder",
                                     std::nullopt, app.settings.kick_enabled, app.panel.kick_input,
                                     PanelActionKind::ConnectKick});
    ui::section_header(page.ui, page.text("h.start"));
    flags.general = ui::toggle(page.ui, page.text("autoconnect"), app.settings.auto_connect);
    language_section(page);
    return flags;
}

}  // namespace vc::panel
