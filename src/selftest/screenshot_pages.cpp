/*
 * Brings the application into one named state so that a picture of it can be taken. Most names
 * open the settings panel at a page, with scroll, focus and drag cleared; others enter the
 * overlay, show the what's-new card or put a dialog on top. Nothing is drawn here: the functions
 * write to the application's state and leave the drawing to the frames that follow. The updater
 * pages place a sample release in the updater's state without running an update check.
 */
#include "selftest/screenshot_pages.h"

#include "app/theme_actions.h"
#include "app/window_modes.h"
#include "panel/dialog.h"
#include "selftest/sample_data.h"
#include "update/check_day.h"
#include "update/whats_new.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace vc::selftest {
namespace {

using panel::AboutView;
using panel::PanelTab;
using panel::SettingsPage;

// The release the updater pages offer, and the version their dialogs name.
constexpr std::string_view kSampleVersion = "1.3.0";
// Against the sample release's size of 4300000 this is a download at about 44 percent.
constexpr std::uint64_t kSampleDownloaded = 1900000;
// How long ago the updates page says the last check ran.
constexpr std::uint64_t kSampleCheckAge = 120;
// Far enough down the design page that the theme editor fills the view.
constexpr float kThemeEditorScroll = 330.0f;

// Without this the new view would start at the old scroll position, or with a field still focused
// or a drag still under way.
void clear_panel_position(app::App& app) {
    app.panel.scroll = 0.0f;
    app.ui.focus.reset();
    app.ui.drag.reset();
}

// Opens the panel first and sets the view afterwards, so these values win over whatever opening it
// leaves behind. Leaving out the last argument also closes a sub-view such as the licence text.
void panel_at(app::App& app, SettingsPage page, AboutView view = AboutView::None) {
    app::open_panel(app);
    app.panel.tab = PanelTab::Settings;
    app.panel.page = page;
    app.panel.about_view = view;
    clear_panel_position(app);
}

// The reset has to follow entering the overlay, and is the one difference from the "overlay-hint"
// page.
void overlay_without_hint(app::App& app) {
    app::enter_overlay_mode(app);
    app.hint_since.reset();
}

// Writes the finished state directly, as if a check had already found the release; the class
// decides how urgent the offer is.
void offer_sample(app::App& app, update::UpdateClass update_class) {
    app.updater.offered = update::release_state::Known{update::VerifiedRelease{sample_release(), update_class}};
}

// The times are unsigned, so a clock less than 120 seconds past the epoch would wrap round to a
// huge number; it gives 0 instead.
std::uint64_t two_minutes_ago() {
    const std::uint64_t now = update::unix_seconds(std::chrono::system_clock::now());
    return now >= kSampleCheckAge ? now - kSampleCheckAge : 0;
}

bool german(const app::App& app) { return app.settings.language == "de"; }

void theme_editor(app::App& app) {
    panel_at(app, SettingsPage::Design);
    app::duplicate_theme(app);
    // Looks for a custom theme under the name of the active one, which finds the copy if
    // duplicating has made it active. If there is none, the page still opens, just without the
    // outline.
    const auto copy = std::ranges::find(app.settings.custom_themes, app.settings.theme, &settings::Theme::name);
    if (copy != app.settings.custom_themes.end()) {
        copy->text_outline = true;
        // The outline was switched on after the sample messages came in, so they have to be laid
        // out again to show it.
        app::relayout_all(app);
    }
    // Goes into pending_scroll because panel_at has just set the scroll position itself to 0.
    app.panel.pending_scroll = kThemeEditorScroll;
}

// Fills the card by hand for an update from 1.1.0. The version passed to the lookup and the one
// stored as previous have to agree; if the lookup finds nothing, any card already set stays
// untouched.
void whats_new_from_1_1(app::App& app) {
    std::optional<update::ChangelogRelease> release = update::whats_new("1.1.0", kSampleVersion, german(app));
    if (!release) return;
    update::WhatsNew card;
    card.release = std::move(*release);
    card.previous = "1.1.0";
    card.countdown = update::kWhatsNewSeconds;
    card.german = german(app);
    app.whats_new = std::move(card);
}

}  // namespace

// Compares the name against a chain of fixed strings, some pages having two names, and runs at
// most one branch. Since it changes live settings and appends dialogs, a second call would build
// on the state left by the first.
void setup_screenshot_page(app::App& app, std::optional<std::string_view> page) {
    if (!page) return;
    const std::string_view name = *page;
    if (name == "chat") {
        app::open_panel(app);
        app.panel.tab = PanelTab::Chat;
        app.panel.about_view = AboutView::None;
        clear_panel_position(app);
    } else if (name == "info" || name == "about") {
        panel_at(app, SettingsPage::Info);
    } else if (name == "help" || name == "support") {
        panel_at(app, SettingsPage::Help);
    } else if (name == "design") {
        panel_at(app, SettingsPage::Design);
    } else if (name == "filter") {
        panel_at(app, SettingsPage::Filter);
    } else if (name == "donate") {
        panel_at(app, SettingsPage::Donate);
    } else if (name == "updates") {
        panel_at(app, SettingsPage::Updates);
    } else if (name == "overlay-settings") {
        panel_at(app, SettingsPage::Overlay);
    } else if (name == "settings" || name == "connection") {
        // Opens the panel without choosing a tab, so the one already set is shown.
        app::open_panel(app);
    } else if (name == "license") {
        panel_at(app, SettingsPage::Info, AboutView::Licence);
    } else if (name == "privacy") {
        panel_at(app, SettingsPage::Info, AboutView::Privacy);
    } else if (name == "licenses") {
        panel_at(app, SettingsPage::Info, AboutView::Notices);
    } else if (name == "changelog") {
        panel_at(app, SettingsPage::Updates, AboutView::Changelog);
    } else if (name == "overlay") {
        overlay_without_hint(app);
    } else if (name == "overlay-hint") {
        app::enter_overlay_mode(app);
    } else if (name == "theme-editor") {
        theme_editor(app);
    } else if (name == "whatsnew") {
        app.whats_new = update::whats_new_current(german(app));
    } else if (name == "whatsnew-from-1.1") {
        whats_new_from_1_1(app);
    } else if (name == "crash") {
        app::open_panel(app);
        app.dialogs.emplace_back(panel::Crash{});
    } else if (name == "highlights") {
        // The demo messages are seeded first; the filter page then opens with their highlight
        // words in its settings.
        seed_highlight_demo(app);
        panel_at(app, SettingsPage::Filter);
    } else if (name == "highlights-chat") {
        seed_highlight_demo(app);
        overlay_without_hint(app);
    } else if (name == "update-failed") {
        app::open_panel(app);
        app.dialogs.emplace_back(panel::Failed{std::string(kSampleVersion)});
    } else if (name == "updates-available") {
        panel_at(app, SettingsPage::Updates);
        app.settings.last_update_check = two_minutes_ago();
        app.updater.manual = true;
        offer_sample(app, update::UpdateClass::normal);
    } else if (name == "updates-important") {
        offer_sample(app, update::UpdateClass::important);
        app::open_panel(app);
        app.dialogs.emplace_back(panel::Important{std::string(kSampleVersion)});
    } else if (name == "updates-security") {
        offer_sample(app, update::UpdateClass::critical);
        app::open_panel(app);
        // A shared counter stands where a running download would report its bytes, so the dialog
        // has progress to show while nothing is being downloaded.
        app.updater.progress = std::make_shared<std::atomic<std::uint64_t>>(kSampleDownloaded);
        app.dialogs.emplace_back(panel::Security{});
    }
}

}  // namespace vc::selftest
