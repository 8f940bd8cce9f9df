// The filter, updates, help and donate pages in the real window, in both languages, saved for a look: the filter
// page with entries in every list, the updates page offering a release.
#include "app/window_drag.h"
#include "app/window_modes.h"
#include "panel/panel_navigation.h"
#include "support/linux/real_window_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace vc {
namespace {

using test::Picture;
using test::Pixel;

// One row of the test's table; `name` becomes part of the picture's file name. A `scroll` of 0
// asks for no scrolling at all.
struct PagePicture {
    const char* name;
    panel::SettingsPage page;
    float scroll = 0;  // asked for before the first frame
};

bool accent(Pixel p) { return p.b > 200 && p.g > 120 && p.r < 60; }
// Alpha is included, so a see-through spot doesn't pass as panel background.
bool dark(Pixel p) { return p.r < 30 && p.g < 30 && p.b < 30 && p.a > 240; }

void fill_filters(settings::Settings& settings) {
    settings.twitch_channel = "meinkanal";
    settings.highlight_words = {"giveaway", "frage", "turnier"};
    settings.bots = {"nightbot", "streamelements", "moobot"};
    settings.blocked_users = {"spambot3000"};
}

// Puts the offer straight into the updater's state, so the page has a release to show without any
// update check having run.
void offer_release(app::App& app) {
    update::VerifiedRelease offer;
    offer.release.version = "1.4.0";
    offer.release.date = "2026-03-14";
    offer.release.size = 4'300'000;
    offer.release.changelog.de = {"Schnellere Emotes", "Neue Themes"};
    offer.release.changelog.en = {"Faster emotes", "New themes"};
    offer.update_class = update::UpdateClass::important;
    app.updater.offered = update::release_state::Known{offer};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The last check is set two hours back, in whole seconds since the epoch: 7200 less than now.
    // Being relative to the clock, its age is the same on every run.
    app.settings.last_update_check =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()) - 2 * 3600;
}

// Six rows in two languages give twelve pictures, each from its own run, such as
// `panel_filter_end_de.png`. The same three points are checked in all of them, since header,
// footer button and background don't depend on the page.
TEST(PanelPages, FilterUpdatesHelpAndDonateAreDrawnInBothLanguages) {
    // The rows ending in `_end` ask for a large scroll, to bring the lower part of a long page
    // into view.
    const PagePicture pages[] = {
        {"filter", panel::SettingsPage::Filter},   {"filter_end", panel::SettingsPage::Filter, 5000},
        {"updates", panel::SettingsPage::Updates}, {"updates_end", panel::SettingsPage::Updates, 5000},
        {"help", panel::SettingsPage::Help},       {"donate", panel::SettingsPage::Donate},
    };
    for (const PagePicture& page : pages) {
        for (const char* language : {"de", "en"}) {
            SCOPED_TRACE(std::string(page.name) + " " + language);
            test::settled_picture(
                "panel_" + std::string(page.name) + "_" + language + ".png",
                [&](app::App& app) {
                    // Language, filters and offer are in place before the panel opens, so the
                    // first frame already draws with them.
                    app.settings.language = language;
                    fill_filters(app.settings);
                    offer_release(app);
                    app::open_panel(app);
                    panel::go_to_page(app, page.page);
                    // Requested after the page has been chosen, so that it applies to that page.
                    if (page.scroll > 0) app.panel.pending_scroll = page.scroll;
                },
                [&](app::App& app, platform::Shell& shell, const Picture& picture) {
                                        EXPECT_TRUE(app.panel_open);
                    // Guards against a picture of the wrong page, which the pixel checks alone
                    // would let through.
                    EXPECT_EQ(app.panel.page, page.page);
                    const platform::Vec2 size = app::logical_size(app, shell);
                    EXPECT_TRUE(dark(picture.at(size.x / 2, 4))) << "the header";
                    EXPECT_TRUE(accent(picture.at(14, size.y - 30))) << "the footer button";
                    EXPECT_TRUE(dark(picture.at(size.x - 3, size.y / 2))) << "the page background";
                });
        }
    }
}

}  // namespace
}  // namespace vc
