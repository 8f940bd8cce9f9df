// The settings panel in the real window: each page drawn in both languages and saved for a look, and a real click
// on Connect with a typed channel reaching a local chat server.
#include "app/theme_actions.h"
#include "app/window_drag.h"
#include "app/window_modes.h"
#include "panel/panel_navigation.h"
#include "render/text.h"
#include "support/env.h"
#include "support/linux/fake_ws_server.h"
#include "support/linux/real_window_run.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace vc {
namespace {

using namespace std::chrono_literals;
using test::Picture;
using test::Pixel;

// `page` matters only when `tab` is Settings; the rows for the other tabs fill it with a value
// that `show` ignores.
struct PagePicture {
    const char* name;
    panel::PanelTab tab;
    panel::SettingsPage page;
    float scroll = 0;           // asked for before the first frame
    bool custom_theme = false;  // selected, so the theme editor shows
};

// A settings page is reached through `go_to_page` and the other tabs through `go_to_tab`. The
// panel is opened first in both cases.
void show(app::App& app, const PagePicture& page) {
    app::open_panel(app);
    if (page.tab == panel::PanelTab::Settings) {
        panel::go_to_page(app, page.page);
    } else {
        panel::go_to_tab(app, page.tab);
    }
}

bool accent(Pixel p) { return p.b > 200 && p.g > 120 && p.r < 60; }
bool dark(Pixel p) { return p.r < 30 && p.g < 30 && p.b < 30 && p.a > 240; }

// Six rows in two languages make twelve runs. The pixel checks use points common to all pages, so
// what differs between the pages is left to the saved pictures.
TEST(Panel, EachPageIsDrawnInBothLanguages) {
    const PagePicture pages[] = {
        {"connection", panel::PanelTab::Connection, panel::SettingsPage::Overlay},
        {"chat", panel::PanelTab::Chat, panel::SettingsPage::Overlay},
        {"overlay", panel::PanelTab::Settings, panel::SettingsPage::Overlay},
        {"design", panel::PanelTab::Settings, panel::SettingsPage::Design},
        {"theme_editor", panel::PanelTab::Settings, panel::SettingsPage::Design, 330, true},
        {"overlay_end", panel::PanelTab::Settings, panel::SettingsPage::Overlay, 5000},
    };
    for (const PagePicture& page : pages) {
        for (const char* language : {"de", "en"}) {
            SCOPED_TRACE(std::string(page.name) + " " + language);
            test::settled_picture(
                "panel_" + std::string(page.name) + "_" + language + ".png",
                [&](app::App& app) {
                    app.settings.language = language;
                    app.settings.youtube_enabled = true;  // its rows too
                    // The theme is added before the panel is shown, so the Design page finds it
                    // selected on its first frame.
                    if (page.custom_theme) {
                        settings::Theme theme;
                        theme.name = "Mein Look";
                        theme.name_color = settings::NameColor::Custom;  // with its colour row
                        app::add_custom_theme(app, theme);
                    }
                    show(app, page);
                    if (page.scroll > 0) app.panel.pending_scroll = page.scroll;
                },
                [&](app::App& app, platform::Shell& shell, const Picture& picture) {
                                        EXPECT_TRUE(app.probes.panel_drawn);
                    EXPECT_TRUE(app.panel_open);
                    const platform::Vec2 size = app::logical_size(app, shell);
                    EXPECT_TRUE(dark(picture.at(size.x / 2, 4))) << "the header";
                    EXPECT_TRUE(accent(picture.at(14, size.y - 30))) << "the footer button";
                    EXPECT_TRUE(dark(picture.at(size.x - 3, size.y / 2))) << "the page background";
                });
        }
    }
}

// A failing command is reported with its arguments but doesn't stop the run.
void xdotool(const std::string& args) { EXPECT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }

// What the program sent on one connection, one IRC line per text frame, until a JOIN or nothing more came.
std::string lines_until_join(test::FakeWsConnection& peer) {
    // The result includes the JOIN line itself. Other frames, such as pings, are skipped, and 5 s
    // without a frame end the wait with whatever was collected. Since this blocks its caller, no
    // frame is drawn in the meantime.
    std::string sent;
    while (auto frame = peer.read_frame(5s)) {
        if (frame->opcode != test::ws_op::text) continue;
        sent += frame->payload + "\n";
        if (frame->payload.starts_with("JOIN")) break;
    }
    return sent;
}

// Drives the panel with real mouse and keyboard input: click the field, type, wait until the text
// has arrived, click Connect, then look at what reaches the server.
TEST(Panel, ClickingConnectWithATypedChannelJoinsItOnTheChatServer) {
    test::TempDir dir;
    test::ScopedEnv appdata("APPDATA", dir.path().string());
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    test::FakeWsServerOptions options;
    // The server speaks TLS, and the client gets the matching options from it through
    // `client_options` below.
    options.tls = true;
    test::FakeWsServer server(options);
    test::RealWindowRun run;
    run.mode = app::RunMode::Normal;
    run.endpoints.sources.twitch_chat = server.url("/");
    run.endpoints.sources.websocket = server.client_options();
    // Emote and update requests go to loopback port 1, which keeps them on this machine.
    run.endpoints.emotes = {"http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1", {}};
    run.endpoints.updates.base = "http://127.0.0.1:1/chat";

    std::string typed, sent;
    // Negative until Connect has been clicked; afterwards the frame time of that click.
    double clicked_at = -1;
    test::run_in_real_window(
        run, [](app::App& app) { show(app, {"connection", panel::PanelTab::Connection, {}}); },
        [&](app::App& app, platform::Shell& shell, int frame) {
            // The Twitch field row: below the one-row tab bar (90), 6 of margin and the section caption (32).
            const platform::PixelRect window = shell.window_rect();
            // Gives 128 as the top of the row. This and the next lines repeat the panel's layout,
            // so a change there must be made here too or the clicks miss.
            const float row_y = 90 + 6 + 32;
            // The content has 16 of margin on each side and is at least 120 wide: a window 400
            // wide leaves 368.
            const float content = std::max(app::logical_size(app, shell).x - 32, 120.0f);
            const std::string_view label = texts::lookup_text(app.settings.language == "de", "connect");
            // The button grows with its label but is at least 84 wide, so a label of 50 gives 84
            // and one of 70 gives 94. The label is looked up in the current language because its
            // length differs.
            const float button = std::max(render::text_width(app.fonts, label, render::kSlotSemiBold, 12.5f) + 24, 84.0f);
            // Turns logical window positions into screen pixels. With the window at x = 100 and a
            // scale of 1.5, a logical x of 60 becomes 100 + 90 = 190.
            const auto at = [&](float x, float y) {
                return std::to_string(window.x + static_cast<int>(x * app.scale)) + " " +
                       std::to_string(window.y + static_cast<int>(y * app.scale));
            };
            // Puts the focus into the field, halfway down its row; the typing follows ten frames
            // later, when the click has been handled.
            if (frame == 10) xdotool("mousemove " + at(60, row_y + 16) + " click 1");
            if (frame == 20) xdotool("type --delay 20 somechannel");
            // The typed keys arrive over several frames, so Connect waits for the complete name.
            // The test on `clicked_at` makes sure it is clicked only once.
            if (frame > 20 && clicked_at < 0 && app.panel.twitch_input == "somechannel") {
                typed = app.panel.twitch_input;
                // Aims at the middle of the button, which ends at the right edge of the content:
                // with a content of 368 and a button of 84, x is 16 + 368 - 42 = 342.
                xdotool("mousemove " + at(16 + content - button / 2, row_y + 16) + " click 1");
                clicked_at = app.frame_time;
            }
            if (clicked_at >= 0) {
                // Waiting just 1 ms per frame keeps the window running while the connection is
                // being made. Once there is one, reading its lines holds up this frame, so the
                // client has to log in without further frames.
                if (auto peer = server.next_connection(1ms)) {
                    sent = lines_until_join(*peer);
                    EXPECT_EQ(app.running_twitch_channel, "somechannel");
                    // Both ways out of the run stop the Twitch source first, here and on the time
                    // limit below.
                    app.sources.stop_source(net::ChatSource::Twitch);
                    return false;
                }
            }
            // Two limits: 20 s for the whole run and 10 s after the click. A click at 3 s gives up
            // after 13 s, while a name that never arrives uses the full 20 s.
            const bool out_of_time = app.frame_time > 20 || (clicked_at >= 0 && app.frame_time - clicked_at > 10);
            if (out_of_time) app.sources.stop_source(net::ChatSource::Twitch);
            return !out_of_time;
        });
    // Stays empty if the complete name never showed up, which tells a typing problem apart from a
    // connection problem.
    EXPECT_EQ(typed, "somechannel") << "the typed channel reached the field";
    EXPECT_NE(sent.find("JOIN #somechannel"), std::string::npos) << sent;
}

}  // namespace
}  // namespace vc
