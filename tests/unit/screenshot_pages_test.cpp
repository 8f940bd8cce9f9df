// What each screenshot page name sets up on top of the sample chat, and that other names change nothing.
#include "selftest/screenshot_pages.h"

#include "app/frame.h"
#include "app/screenshot_start.h"
#include "app/startup.h"
#include "selftest/sample_data.h"
#include "support/fake_shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vc::selftest {
namespace {

using panel::AboutView;
using panel::PanelTab;
using panel::SettingsPage;

// The front dialog's alternative, as the variant index: Important 0, Security 1, Failed 2, Crash 5.
constexpr std::optional<std::size_t> kNoDialog;

// The fixture's own app is prepared in English. Tests that go through a table build a fresh app
// for each row with the same start function, so that one page's changes cannot hide a fault in the
// next.
class ScreenshotPagesTest : public ::testing::Test {
protected:
    ScreenshotPagesTest() { start(app, "en"); }

    // The state a screenshot run is in when the page is set up, with a sub-page, scroll and focus that a page
    // must either keep or clear.
    static void start(app::App& app, const std::string& language) {
        app.run_mode = app::RunMode::Screenshot;
        app.settings.language = language;
        // These values stand out so that a test can tell "kept" from "cleared". A page that does
        // not pick a sub-page still shows Donate afterwards, an unknown name leaves the scroll at
        // 80, and a page reached by its tab must bring the scroll to 0 and empty focus and drag.
        app.panel.page = SettingsPage::Donate;
        app.panel.scroll = 80.0f;
        app.ui.focus = 7;
        app.ui.drag = 9;
        add_sample_messages(app);
    }

    app::App app;
};

// The state expected after one page name has been set up. An empty dialog means that no dialog may
// be queued at all, while a number means exactly one, holding that alternative of the variant.
struct PageCase {
    std::string_view page;
    bool panel_open;
    bool overlay;
    PanelTab tab;
    SettingsPage sub_page;
    AboutView view;
    std::optional<std::size_t> dialog;
    bool hint;
};

TEST_F(ScreenshotPagesTest, EachNameOpensItsViewOfTheProgram) {
    const auto S = PanelTab::Settings;
    const auto none = AboutView::None;
    // Some names are synonyms and share the same expectations: info and about, help and support,
    // settings and connection. The overlay pages close the panel and leave its tab on Connection.
    // The pages with a dialog keep the panel open on that same tab, with the dialog queued on top.
    const PageCase cases[] = {
        {"chat", true, false, PanelTab::Chat, SettingsPage::Donate, none, kNoDialog, false},
        {"info", true, false, S, SettingsPage::Info, none, kNoDialog, false},
        {"about", true, false, S, SettingsPage::Info, none, kNoDialog, false},
        {"help", true, false, S, SettingsPage::Help, none, kNoDialog, false},
        {"support", true, false, S, SettingsPage::Help, none, kNoDialog, false},
        {"design", true, false, S, SettingsPage::Design, none, kNoDialog, false},
        {"filter", true, false, S, SettingsPage::Filter, none, kNoDialog, false},
        {"donate", true, false, S, SettingsPage::Donate, none, kNoDialog, false},
        {"updates", true, false, S, SettingsPage::Updates, none, kNoDialog, false},
        {"overlay-settings", true, false, S, SettingsPage::Overlay, none, kNoDialog, false},
        {"settings", true, false, PanelTab::Connection, SettingsPage::Donate, none, kNoDialog, false},
        {"connection", true, false, PanelTab::Connection, SettingsPage::Donate, none, kNoDialog, false},
        {"license", true, false, S, SettingsPage::Info, AboutView::Licence, kNoDialog, false},
        {"privacy", true, false, S, SettingsPage::Info, AboutView::Privacy, kNoDialog, false},
        {"licenses", true, false, S, SettingsPage::Info, AboutView::Notices, kNoDialog, false},
        {"changelog", true, false, S, SettingsPage::Updates, AboutView::Changelog, kNoDialog, false},
        {"overlay", false, true, PanelTab::Connection, SettingsPage::Donate, none, kNoDialog, false},
        {"overlay-hint", false, true, PanelTab::Connection, SettingsPage::Donate, none, kNoDialog, true},
        {"theme-editor", true, false, S, SettingsPage::Design, none, kNoDialog, false},
        {"crash", true, false, PanelTab::Connection, SettingsPage::Donate, none, 5, false},
        {"highlights", true, false, S, SettingsPage::Filter, none, kNoDialog, false},
        {"highlights-chat", false, true, PanelTab::Connection, SettingsPage::Donate, none, kNoDialog, false},
        {"update-failed", true, false, PanelTab::Connection, SettingsPage::Donate, none, 2, false},
        {"updates-available", true, false, S, SettingsPage::Updates, none, kNoDialog, false},
        {"updates-important", true, false, PanelTab::Connection, SettingsPage::Donate, none, 0, false},
        {"updates-security", true, false, PanelTab::Connection, SettingsPage::Donate, none, 1, false},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        app::App fresh;
        start(fresh, "en");
        setup_screenshot_page(fresh, c.page);
        EXPECT_EQ(fresh.panel_open, c.panel_open);
        EXPECT_EQ(fresh.overlay_active, c.overlay);
        EXPECT_EQ(fresh.panel.tab, c.tab);
        EXPECT_EQ(fresh.panel.page, c.sub_page);
        EXPECT_EQ(fresh.panel.about_view, c.view);
        EXPECT_EQ(fresh.hint_since.has_value(), c.hint);
        EXPECT_FALSE(fresh.whats_new.has_value());
        // Fatal, because front() below must not be called on an empty queue.
        ASSERT_EQ(fresh.dialogs.size(), c.dialog ? 1u : 0u);
        if (c.dialog) {
            EXPECT_EQ(fresh.dialogs.front().index(), *c.dialog);
        }
        // Rows that stay on the Connection tab are left out, since they include the overlay and
        // dialog pages, which do not switch the tab.
        if (c.tab != PanelTab::Connection) {
            // A page reached by its tab starts at its top, with no field or slider held from before.
            EXPECT_EQ(fresh.panel.scroll, 0.0f);
            EXPECT_FALSE(fresh.ui.focus.has_value());
            EXPECT_FALSE(fresh.ui.drag.has_value());
        }
    }
}

TEST_F(ScreenshotPagesTest, UnknownOrMissingNamesLeaveTheStartUpView) {
    // Names are matched exactly: a capital letter, a trailing space or an empty name counts as
    // unknown, just like no name at all. The last entry shows that a "whatsnew-from-" prefix is
    // not enough by itself, as 1.2 is not accepted while 1.1 is in a later test.
    for (const std::optional<std::string_view> page :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{"Chat"},
          std::optional<std::string_view>{""}, std::optional<std::string_view>{"chat "},
          std::optional<std::string_view>{"whatsnew-from-1.2"}}) {
        SCOPED_TRACE(std::string(page.value_or("(none)")));
        app::App fresh;
        start(fresh, "en");
        setup_screenshot_page(fresh, page);
        EXPECT_FALSE(fresh.panel_open);
        EXPECT_FALSE(fresh.overlay_active);
        EXPECT_EQ(fresh.panel.tab, PanelTab::Connection);
        EXPECT_EQ(fresh.panel.page, SettingsPage::Donate);
        EXPECT_EQ(fresh.panel.scroll, 80.0f);
        EXPECT_TRUE(fresh.dialogs.empty());
        EXPECT_FALSE(fresh.whats_new.has_value());
        // The five messages come from start, so this shows that an unknown name neither adds to
        // nor clears the sample chat.
        EXPECT_EQ(fresh.messages.size(), 5u);
        EXPECT_TRUE(std::holds_alternative<update::release_state::NotYet>(fresh.updater.offered));
    }
}

// Gives null unless the updater is in the Known state. The pointer refers into
// app.updater.offered, so it must not be used after that state is replaced.
const update::VerifiedRelease* offered(const app::App& app) {
    const auto* known = std::get_if<update::release_state::Known>(&app.updater.offered);
    return known ? &known->release : nullptr;
}

TEST_F(ScreenshotPagesTest, UpdatePagesOfferTheSampleReleaseInTheirClass) {
    struct Case {
        std::string_view page;
        update::UpdateClass update_class;
        bool manual;
        std::optional<std::uint64_t> downloaded;
    };
    // Only the page the user would reach by asking is marked manual, and only the security page
    // shows a download under way. The empty downloaded value stands for no progress counter at
    // all, which is different from a counter at 0.
    const Case cases[] = {
        {"updates-available", update::UpdateClass::normal, true, std::nullopt},
        {"updates-important", update::UpdateClass::important, false, std::nullopt},
        {"updates-security", update::UpdateClass::critical, false, 1900000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        app::App fresh;
        start(fresh, "de");
        setup_screenshot_page(fresh, c.page);
        const update::VerifiedRelease* release = offered(fresh);
        ASSERT_NE(release, nullptr);
        EXPECT_EQ(release->release.version, "1.3.0");
        EXPECT_EQ(release->update_class, c.update_class);
        EXPECT_EQ(fresh.updater.manual, c.manual);
        // Fatal, so that the load below happens only when the counter exists.
        ASSERT_EQ(fresh.updater.progress != nullptr, c.downloaded.has_value());
        if (c.downloaded) {
            EXPECT_EQ(fresh.updater.progress->load(), *c.downloaded);
        }
    }
    app::App available;
    start(available, "de");
    setup_screenshot_page(available, "updates-available");
    // Read after the page was set up, so it can be later than the clock the page used but, with a
    // steady system clock, not earlier. Set up at second 1000 and read at 1001, the stored value
    // 880 is at most 881, and 880 + 5 is at least 881. The 5 seconds are room for a slow machine.
    const auto now = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // Two minutes before now, so the page says the last check ran two minutes ago.
    EXPECT_LE(available.settings.last_update_check, now - 120);
    EXPECT_GE(available.settings.last_update_check + 5, now - 120);
    EXPECT_EQ(available.dialogs.size(), 0u);
    // Uses the fixture's own app, which has had no other page set up, so the front dialog is the
    // one this call queued.
    setup_screenshot_page(app, "update-failed");
    EXPECT_TRUE(panel::dialog_eq(app.dialogs.front(), panel::Failed{"1.3.0"}));
}

TEST_F(ScreenshotPagesTest, WhatsNewCardsComeInTheUiLanguage) {
    for (const std::string language : {"de", "en"}) {
        SCOPED_TRACE(language);
        // Sets up one page in an app of its own, which hides the fixture's app inside the lambda,
        // and returns a copy of the card that outlives it. A missing card is recorded as a failure
        // and replaced by a default one, so the checks below never read an empty optional.
        const auto card = [&](std::string_view page) {
            app::App app;
            start(app, language);
            setup_screenshot_page(app, page);
            EXPECT_FALSE(app.panel_open);
            EXPECT_TRUE(app.whats_new && app.whats_new->german == (language == "de")) << page;
            return app.whats_new.value_or(update::WhatsNew{});
        };
        const update::WhatsNew current = card("whatsnew");
        EXPECT_EQ(current.previous, "");
        const update::WhatsNew from = card("whatsnew-from-1.1");
        // The page name gives two numbers, and the card carries the full three-part version.
        EXPECT_EQ(from.previous, "1.1.0");
        // Setting up a page draws no frame, so the countdown is still at its full length.
        EXPECT_EQ(from.countdown, update::kWhatsNewSeconds);
        EXPECT_EQ(from.release.version, "1.3.0");
        // The releases skipped over add their sections to the running version's own.
        EXPECT_GT(from.release.sections.size(), current.release.sections.size());
    }
}

TEST_F(ScreenshotPagesTest, ThemeEditorShowsAnOutlinedCopyScrolledIntoView) {
    const std::size_t themes_before = app.settings.custom_themes.size();
    setup_screenshot_page(app, "theme-editor");
    // The editor works on an added theme: the list grows by exactly one, and the new entry is
    // last.
    ASSERT_EQ(app.settings.custom_themes.size(), themes_before + 1);
    const settings::Theme& copy = app.settings.custom_themes.back();
    // The settings pick a theme by its name, so the copy becomes the active one by having its name
    // stored here.
    EXPECT_EQ(app.settings.theme, copy.name);
    EXPECT_TRUE(copy.text_outline);
    // The position is left as a pending request. The scroll itself is still 0 right after the
    // set-up, as the table of pages above expects for this name.
    EXPECT_EQ(app.panel.pending_scroll, 330.0f);
}

TEST_F(ScreenshotPagesTest, HighlightPagesAddTheDemoInTheUiLanguage) {
    struct Case {
        std::string_view page;
        std::string language;
        std::string second_word;
    };
    const Case cases[] = {
        {"highlights", "en", "question"}, {"highlights", "de", "frage"}, {"highlights-chat", "en", "question"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.language);
        app::App fresh;
        start(fresh, c.language);
        setup_screenshot_page(fresh, c.page);
        EXPECT_EQ(fresh.settings.highlight_words, (std::vector<std::string>{"giveaway", c.second_word}));
        // The five sample messages come first and the demo adds two, which puts the highlighted
        // ones at indexes 5 and 6.
        ASSERT_EQ(fresh.messages.size(), 7u);
        EXPECT_TRUE(fresh.messages[5].highlighted && fresh.messages[6].highlighted);
    }
}

// The same page comes out the same however fast the machine draws: the clock of a screenshot run ignores the shell's.
TEST(ScreenshotStart, FramesAdvanceTheClockByAFixedStepWhateverTheShellTimeSays) {
    struct Run {
        double shell_start;
        double shell_step;
    };
    // What one run leaves behind: the app's clock, the time left on the card and the arrival time
    // of the first message. All three would differ between the runs if the shell's time leaked in.
    struct Outcome {
        double frame_time;
        float countdown;
        double first_arrival;
    };
    constexpr int kFrames = 30;
    const auto run = [](const Run& r) {
        test::FakeShell shell;
        shell.clock = r.shell_start;
        app::LaunchOptions options;
        // This page is chosen because its card counts down, which makes the passing of the app's
        // clock visible.
        options.page = "whatsnew";
        app::App app = app::start_app(options, app::RunMode::Screenshot, shell);
        app::prepare_screenshot(app, options);
        // The clock already stands at its fixed start before the first frame, whether the shell
        // began at 0.02 or at 37.5.
        EXPECT_EQ(app.frame_time, app::kScreenshotClockStart);
        EXPECT_EQ(app.messages.size(), 5u);
        for (int i = 0; i < kFrames; ++i) {
            // Over the 30 frames the shell moves on by 0.03 in the fast run and by 15 in the slow
            // one, yet the app must end up at the same time in both.
            shell.clock += r.shell_step;
            (void)app::frame(app, shell);
        }
        // The card must still be open after the last frame, or there would be no countdown to
        // compare.
        EXPECT_TRUE(app.whats_new.has_value());
        return Outcome{app.frame_time, app.whats_new ? app.whats_new->countdown : 0.0f, app.messages[0].time};
    };
    const Outcome fast = run({0.02, 0.001});
    const Outcome slow = run({37.5, 0.5});
    // The small tolerance allows for rounding, as adding a step 30 times need not equal one
    // multiplication exactly. The two runs are compared more strictly below, because both go
    // through the same additions.
    EXPECT_NEAR(fast.frame_time, app::kScreenshotClockStart + kFrames * app::kScreenshotFrameSeconds, 1e-9);
    EXPECT_DOUBLE_EQ(slow.frame_time, fast.frame_time);
    EXPECT_FLOAT_EQ(slow.countdown, fast.countdown);
    // Without this check, a countdown that never moved would pass the comparison above.
    EXPECT_LT(fast.countdown, update::kWhatsNewSeconds) << "the card's countdown runs on the fixed clock";
    EXPECT_DOUBLE_EQ(slow.first_arrival, fast.first_arrival);
}

}  // namespace
}  // namespace vc::selftest
