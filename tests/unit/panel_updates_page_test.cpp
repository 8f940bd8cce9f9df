/*
 * Puts the updater and the settings into chosen states, draws the updates page at a fixed time and
 * checks texts, layout and pushed actions. The fixture's setters write the offer, the download
 * progress and the pending installer straight into the app state, so no network or installer is
 * involved. Table tests clear the updater before each case, because a setter changes one part and
 * leaves the rest. State has to be set before the frame that is meant to show it.
 */
#include "panel/updates_page.h"
#include "render/text.h"
#include "support/panel_page.h"
#include "texts/version.h"
#include "update/update_error.h"
#include "update/updater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vc::panel {
namespace {

using namespace std::chrono_literals;
using render::kSlotBlackItalic;
using render::kSlotRegular;
using render::kSlotSemiBold;
using update::UpdateClass;

constexpr float kTextSize = 12.5f, kCaptionSize = 13, kToggleSize = 13;

// Builds the release the other tests count on. The size gives the "4.1 MB" text and the download
// percentages, and the version must equal the one written to skipped_version for an offer to count
// as skipped.
update::VerifiedRelease offer(UpdateClass update_class, std::string version = "1.4.0") {
    update::VerifiedRelease verified;
    verified.release.version = std::move(version);
    verified.release.date = "2026-03-14";
    verified.release.size = 4'300'000;
    verified.release.changelog.de = {"Schnellere Emotes"};
    verified.release.changelog.en = {"Faster emotes"};
    verified.update_class = update_class;
    return verified;
}

class UpdatesPageTest : public test::PanelPageTest {
protected:
    // The base receives the lambda before now and narrow are initialised, since members follow the
    // base. That works as long as drawing waits until construction is over. Both are read at each
    // draw, so a test can change narrow right before a frame.
    UpdatesPageTest()
        : PanelPageTest([this](PageContext& page) {
              if (narrow) page.ui.width = 200;
              return draw_updates_page(page, now);
          }) {}

    void set_offer(UpdateClass update_class) {
        app.updater.offered = update::release_state::Known{offer(update_class)};
    }
    void set_downloaded(std::uint64_t bytes) {
        // The page takes the presence of this counter as a running download, and its value as the
        // bytes received so far.
        app.updater.progress = std::make_shared<std::atomic<std::uint64_t>>(bytes);
    }
    void set_pending() {
        // The pending release carries the same version as the offer, so the page can match the
        // downloaded installer to what it offers.
        app.updater.pending =
            update::PendingUpdate{offer(UpdateClass::normal).release, "setup.exe", UpdateClass::normal};
    }

    // As caption, button or paragraph, whose every wrapped line must be there.
    bool shown(std::string_view text) {
        // Captions and buttons are drawn as one piece in their own font slot, so they are tried
        // before the text is wrapped.
        if (drawn(text, kSlotSemiBold, kTextSize) || drawn(text, kSlotBlackItalic, kCaptionSize)) return true;
        // Must be the width the page was drawn with. Another width would break the lines
        // elsewhere, and a paragraph that is on the page would not be found.
        const float width = narrow ? 200 : kWidth;
        for (const std::string& line : render::wrap_text(app.fonts, text, kSlotRegular, kTextSize, width)) {
            // One missing line is enough for false, so an absence check passes when part of a
            // paragraph is still drawn.
            if (!drawn(line, kSlotRegular, kTextSize)) return false;
        }
        return true;
    }

    // A fixed clock keeps the ages in the texts independent of the day the tests run.
    std::chrono::system_clock::time_point now = std::chrono::sys_seconds{1'800'000'000s};
    bool narrow = false;
};

TEST_F(UpdatesPageTest, TheLastCheckIsDatedInWholeUnitsInBothLanguages) {
    // Has to equal the fixture's now, because the cases subtract their ages from it while the page
    // measures from the fixture's clock.
    const std::uint64_t now_s = 1'800'000'000;
    struct Case {
        std::uint64_t last;
        const char* de;
        const char* en;
    };
    // The ages sit on both sides of each unit change and are rounded down: 3599 s is 59 whole
    // minutes, 3600 s is 1 hour, and three days plus 5 s are still 3 days. Zero means no check yet
    // and is not treated as a very old time.
    const Case cases[] = {
        {0, "noch nie", "never"},
        {now_s + 500, "gerade eben", "just now"},  // the clock went back
        {now_s - 59, "gerade eben", "just now"},
        {now_s - 60, "vor 1 Minute", "1 minute ago"},
        {now_s - 3599, "vor 59 Minuten", "59 minutes ago"},
        {now_s - 3600, "vor 1 Stunde", "1 hour ago"},
        {now_s - 86399, "vor 23 Stunden", "23 hours ago"},
        {now_s - 86400, "vor 1 Tag", "1 day ago"},
        {now_s - 3 * 86400 - 5, "vor 3 Tagen", "3 days ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.en);
        app.settings.last_update_check = c.last;
        app.settings.language = "de";
        frame();
        EXPECT_TRUE(shown(std::string("Zuletzt gesucht: ") + c.de));
        app.settings.language = "en";
        frame();
        EXPECT_TRUE(shown(std::string("Last checked: ") + c.en));
    }
}

TEST_F(UpdatesPageTest, TheOfferGivesItsDateAndSizeAsTheLanguageWritesThem) {
    set_offer(UpdateClass::normal);
    app.settings.language = "de";
    frame();
    // 4,300,000 bytes divided by 1,048,576 is about 4.10, so the page counts in units of 2^20
    // bytes. With decimal megabytes it would read 4,3.
    EXPECT_TRUE(shown("14.03.2026 \u00b7 4,1 MB"));
    EXPECT_TRUE(shown("Installierte Version: " + texts::display_version()));
    app.settings.language = "en";
    frame();
    EXPECT_TRUE(shown("2026-03-14 \u00b7 4.1 MB"));
}

TEST_F(UpdatesPageTest, WhatTheCheckFoundDecidesTheOfferBlock) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    const std::vector<std::string> offer_buttons{"Install now", "Later", "Skip version"};
    // Each case lists texts that must be drawn and texts that must not. The second list matters as
    // much, since many states differ by a line or button that goes away.
    const Case cases[] = {
        {"not checked yet",
         [] {},
         {"Check for updates"},
         {"You have the latest version.", "UPDATE AVAILABLE", "Install now"}},
        {"failed offline",
         [this] { app.updater.offered = update::release_state::CheckFailed{update::UpdateError::offline}; },
         {"Server not reachable, please try again later."},
         {"UPDATE AVAILABLE"}},
        {"failed its signature",
         [this] { app.updater.offered = update::release_state::CheckFailed{update::UpdateError::signature}; },
         {"The update information is not genuinely signed. Stopped for safety."},
         {"Server not reachable, please try again later."}},
        {"not newer",
         [this] { set_offer(UpdateClass::not_newer); },
         {"You have the latest version."},
         {"UPDATE AVAILABLE", "v1.4.0"}},
        {"not newer while checking",
         [this] {
             // A running check hides the "latest version" result, whereas an offer stays on the
             // page during a new check, as a later case shows.
             set_offer(UpdateClass::not_newer);
             app.updater.checking = true;
         },
         {"Checking \u2026"},
         {"You have the latest version.", "Check for updates"}},
        {"offered",
         [this] { set_offer(UpdateClass::normal); },
         {"UPDATE AVAILABLE", "v1.4.0", "\u2022  Faster emotes", "Install now", "Later", "Skip version"},
         {"Show update again", "You have the latest version."}},
        {"offered while checking again",
         [this] {
             set_offer(UpdateClass::important);
             app.updater.checking = true;
         },
         {"UPDATE AVAILABLE", "Install now"},
         {}},
        {"postponed",
         [this] {
             set_offer(UpdateClass::normal);
             // Dismissing folds the offer down to its title, version and a button to show it
             // again. The notes and the other buttons go.
             app.updater.dismissed = true;
         },
         {"UPDATE AVAILABLE", "v1.4.0", "Show update again"},
         {"You skipped this version.", "Install now", "Later", "\u2022  Faster emotes"}},
        {"skipped",
         [this] {
             set_offer(UpdateClass::normal);
             app.updater.dismissed = true;
             // Dismissed is set just as for a postponed offer. The matching version string is what
             // adds the line about skipping.
             app.settings.skipped_version = "1.4.0";
         },
         {"You skipped this version.", "Show update again"},
         {"Install now"}},
        {"critical, even when postponed",
         [this] {
             set_offer(UpdateClass::critical);
             // A critical release ignores the dismissed flag: the install button stays, and the
             // buttons for postponing or skipping are not offered.
             app.updater.dismissed = true;
         },
         {"IMPORTANT SECURITY UPDATE", "Install now",
          "Will be installed at the next start, never while the overlay is running."},
         {"Later", "Skip version", "Show update again", "UPDATE AVAILABLE"}},
        {"downloading",
         [this] {
             set_offer(UpdateClass::normal);
             // 2,150,000 of 4,300,000 bytes is exactly half.
             set_downloaded(2'150'000);
         },
         {"Downloading \u2026 50 %"},
         {"Install now", "Later"}},
        {"download counter beyond the size",
         [this] {
             set_offer(UpdateClass::normal);
             // 9,000,000 of 4,300,000 bytes would be 209 %, so the shown value is capped at 100.
             set_downloaded(9'000'000);
         },
         {"Downloading \u2026 100 %"},
         {}},
        {"downloaded, installed on quit",
         [this] {
             set_offer(UpdateClass::normal);
             set_pending();
         },
         {"Ready: will be installed when you quit.", "Install now"},
         {}},
        {"downloaded, automatic updates off",
         [this] {
             set_offer(UpdateClass::normal);
             set_pending();
             // With automatic updates off, the promise to install on quit must go, although the
             // installer is already downloaded. The manual button remains.
             app.settings.auto_update = false;
         },
         {"Install now"},
         {"Ready: will be installed when you quit."}},
        {"a shown failure replaces the check's result",
         [this] {
             set_offer(UpdateClass::not_newer);
             // The status holds the error as a plain number, hence the cast. It takes precedence
             // over the stored result, which on its own would show "You have the latest version."
             app.updater.status = static_cast<std::uint8_t>(update::UpdateError::signature);
         },
         {"The update information is not genuinely signed. Stopped for safety."},
         {"You have the latest version."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset must come before the setup, or it would wipe what the case has just set. The
        // two settings below live outside the updater and are restored separately.
        app.updater = {};
        app.settings.auto_update = true;
        app.settings.skipped_version.clear();
        c.setup();
        frame();
        for (const std::string& text : c.shown) EXPECT_TRUE(shown(text)) << text;
        for (const std::string& text : c.absent) EXPECT_FALSE(shown(text)) << text;
    }
}

TEST_F(UpdatesPageTest, TheNoticeAndTheNotesFollowTheLanguage) {
    struct Case {
        const char* language;
        std::optional<update::Notice> notice;
        std::vector<std::string> de_notes, en_notes;
        std::vector<std::string> shown;
    };
    // The first two cases pick the text of the chosen language. In the third, the English notice
    // is a single space and the English notes are empty, so both fall back to German.
    const Case cases[] = {
        {"en", update::Notice{"n1", "Hinweis", "Notice"}, {"Eins"}, {"One"}, {"Notice", "\u2022  One"}},
        {"de", update::Notice{"n1", "Hinweis", "Notice"}, {"Eins"}, {"One"}, {"Hinweis", "\u2022  Eins"}},
        {"en", update::Notice{"n1", "Nur deutsch", " "}, {"Eins"}, {}, {"Nur deutsch", "\u2022  Eins"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.front());
        app.settings.language = c.language;
        update::VerifiedRelease release = offer(UpdateClass::normal);
        release.release.notice = c.notice;
        // The German notes come first in this aggregate. Swapping the two would still compile,
        // since they have the same type.
        release.release.changelog = {c.de_notes, c.en_notes};
        app.updater.offered = update::release_state::Known{release};
        frame();
        for (const std::string& text : c.shown) EXPECT_TRUE(shown(text)) << text;
    }
}

TEST_F(UpdatesPageTest, ABlankNoticeDrawsNoEmptyLine) {
    update::VerifiedRelease release = offer(UpdateClass::normal);
    app.updater.offered = update::release_state::Known{release};
    frame();
    // The page's end position serves as the measure: a blank notice that still took up a line
    // would move it down.
    const float without = end_y;
    // Both languages are blank here, so falling back from one to the other finds no text either.
    release.release.notice = update::Notice{"n1", " \t", " "};
    app.updater.offered = update::release_state::Known{release};
    frame();
    EXPECT_EQ(end_y, without);
}

TEST_F(UpdatesPageTest, EachButtonPushesItsAction) {
    PanelAction changelog = PanelAction::of(PanelActionKind::OpenLink);
    // The changelog is reached through the same action kind as a web link, but it names a view
    // instead of an address.
    changelog.view = AboutView::Changelog;
    struct Case {
        const char* label;
        std::function<void()> setup;
        PanelActions expected;
    };
    // Two entries expect no action: the button while it reads "Checking", and the check button
    // while a download is running. Both texts are still drawn, but pressing them must not start a
    // second job.
    const Case cases[] = {
        {"Check for updates", [] {}, {PanelAction::of(PanelActionKind::CheckUpdates)}},
        {"Checking \u2026", [this] { app.updater.checking = true; }, {}},
        {"Check for updates",
         [this] {
             set_offer(UpdateClass::normal);
             set_downloaded(1);
         },
         {}},
        {"Install now",
         [this] { set_offer(UpdateClass::critical); },
         {PanelAction::of(PanelActionKind::InstallUpdate)}},
        {"Later", [this] { set_offer(UpdateClass::normal); }, {PanelAction::of(PanelActionKind::LaterUpdate)}},
        {"Skip version",
         [this] { set_offer(UpdateClass::important); },
         {PanelAction::of(PanelActionKind::SkipVersion)}},
        {"Show update again",
         [this] {
             set_offer(UpdateClass::normal);
             app.updater.dismissed = true;
         },
         {PanelAction::of(PanelActionKind::ShowUpdate)}},
        {"Changelog", [] {}, {changelog}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app.updater = {};
        c.setup();
        const PageFlags flags = press_and_frame(c.label, kSlotSemiBold, kTextSize);
        EXPECT_EQ(actions, c.expected);
        EXPECT_FALSE(flags.any());
    }
}

TEST_F(UpdatesPageTest, TheAutomaticUpdatesSwitchIsAGeneralChange) {
    app.settings.auto_update = true;
    const PageFlags flags = press_and_frame("Automatic updates", kSlotRegular, kToggleSize);
    EXPECT_FALSE(app.settings.auto_update);
    EXPECT_TRUE(flags.general);
    // The page should raise just the general flag, so that a simple switch triggers no other kind
    // of update.
    EXPECT_FALSE(flags.filter || flags.highlight || flags.layout);
    EXPECT_TRUE(actions.empty());
}

// On a 200-wide column the German skip label no longer fits half of it.
TEST_F(UpdatesPageTest, LaterAndSkipStackWhenALabelDoesNotFitHalfTheColumn) {
    struct Case {
        const char* language;
        const char* later;
        const char* skip;
        bool side_by_side;
    };
    for (const Case c :
         {Case{"en", "Later", "Skip version", true}, Case{"de", "Sp\u00e4ter", "Version \u00fcberspringen", false}}) {
        SCOPED_TRACE(c.language);
        app.settings.language = c.language;
        // Set before the frame, because the fixture applies the narrow width while drawing.
        narrow = true;
        set_offer(UpdateClass::normal);
        frame();
        const auto later = drawn(c.later, kSlotSemiBold, kTextSize);
        const auto skip = drawn(c.skip, kSlotSemiBold, kTextSize);
        // The baselines below are read through these results, so the test must stop if either
        // label is missing.
        ASSERT_TRUE(later && skip);
        // Equal baselines mean one shared row, different ones mean two rows. Comparing with the
        // flag covers both layouts in one check.
        EXPECT_EQ(later->baseline == skip->baseline, c.side_by_side);
        EXPECT_LE(later->baseline, skip->baseline);  // later first
    }
}

}  // namespace
}  // namespace vc::panel
