// What the program does with the updater's results: dialogs, downloads, toasts, the settings it keeps, and exactly
// when an installer starts, now or at exit.
#include "app/update_policy.h"
#include "panel/dialog_actions.h"
#include "panel/dialog_queue.h"
#include "panel/update_actions.h"
#include "support/fake_shell.h"
#include "support/update_app.h"
#include "texts/text_table.h"
#include "update/check_day.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace vc::app {
namespace {

using test::InstallerStart;
using update::UpdateClass;
using update::UpdateError;

// The tests compare these strings whole, so order and spacing count. An immediate start uses
// /SILENT and adds /RESTARTAPP; a start at exit uses /VERYSILENT and leaves the restart out.
constexpr const char* kNow = "/SILENT /SUPPRESSMSGBOXES /CLOSEAPPLICATIONS /NORESTART /RESTARTAPP";
constexpr const char* kAtExit = "/VERYSILENT /SUPPRESSMSGBOXES /CLOSEAPPLICATIONS /NORESTART";

// Turns the queue into text from front to back, for example "Security,Crash", and an empty queue
// into "". The names are picked by variant index, so they must stay in the order of the
// alternatives of panel::Dialog; an alternative added there needs its name at the same position
// here, or the lookup goes wrong or past the end.
std::string kinds_of(const std::deque<panel::Dialog>& dialogs) {
    static const char* names[] = {"Important", "Security", "Failed", "Notice", "AllUsers", "Crash"};
    std::string out;
    for (const panel::Dialog& d : dialogs) out += (out.empty() ? "" : ",") + std::string(names[d.index()]);
    return out;
}

using UpdatePolicy = test::UpdateApp;

TEST_F(UpdatePolicy, SkippedVersionIsQuietOnATimedCheckOnly) {
    app.settings.skipped_version = "1.4.0";
    // The offered version equals the skipped one, which marks it dismissed. That suppresses the
    // dialog and also the download that auto_update would otherwise start.
    check_done(release("1.4.0", UpdateClass::important));
    EXPECT_FALSE(app.updater.checking);
    EXPECT_TRUE(app.updater.dismissed);
    EXPECT_TRUE(app.dialogs.empty());
    EXPECT_FALSE(downloading());

    // Asking by hand overrides the skip: the same release is no longer dismissed and its download
    // starts.
    check_done(release("1.4.0", UpdateClass::important), /*manual=*/true);
    EXPECT_FALSE(app.updater.dismissed);
    EXPECT_TRUE(app.dialogs.empty()) << "a manual check asks nothing";
    EXPECT_TRUE(downloading()) << "auto_update is on";
    // In these tests a download finished this way ends with the offline error, which lands in the
    // status. Later tests call it mainly so that no download is left running.
    finish_download();
    EXPECT_EQ(app.updater.status, static_cast<std::uint8_t>(UpdateError::offline));
    EXPECT_FALSE(downloading());

    app.settings.skipped_version = "1.5.0";
    check_done(release("1.5.0", UpdateClass::critical));
    EXPECT_FALSE(app.updater.dismissed) << "a critical update cannot be skipped";
    EXPECT_EQ(kinds_of(app.dialogs), "Security");
    finish_download();
}

// Normal and important releases download on their own only with auto_update on, while a critical
// one downloads regardless. The important dialog appears when a timed check finds auto_update off,
// and only the critical class requests the install by itself.
TEST_F(UpdatePolicy, EachClassDownloadsAndAsksAsItShould) {
    struct Case {
        UpdateClass update_class;
        bool auto_update;
        bool manual;
        bool downloads;
        const char* dialogs;
    };
    const Case cases[] = {
        {UpdateClass::not_newer, true, false, false, ""},
        {UpdateClass::normal, true, false, true, ""},
        {UpdateClass::normal, false, false, false, ""},
        {UpdateClass::important, false, false, false, "Important"},
        {UpdateClass::important, true, true, true, ""},
        {UpdateClass::critical, false, false, true, "Security"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.update_class) << " auto " << c.auto_update << " manual " << c.manual);
        // Rows share one app, so the queue and the install state start afresh. The request set by
        // a critical row would otherwise still be there for the next one.
        app.dialogs.clear();
        app.install = {};
        app.settings.auto_update = c.auto_update;
        check_done(release("1.4.0", c.update_class), c.manual);
        EXPECT_EQ(downloading(), c.downloads);
        EXPECT_EQ(kinds_of(app.dialogs), c.dialogs);
        EXPECT_EQ(app.install.install_requested, c.update_class == UpdateClass::critical);
        if (c.downloads) finish_download();
    }
}

// Two things hold a repeated notice back: the same id already waiting in the queue, and the id
// stored in seen_notice once the queue no longer has it. A new id such as "n2" passes both.
TEST_F(UpdatePolicy, ANoticeIsQueuedOncePerId) {
    const update::Notice first{"n1", "Hinweis", "Notice"};
    check_done(release("1.3.0", UpdateClass::not_newer, first));
    check_done(release("1.3.0", UpdateClass::not_newer, first));
    EXPECT_EQ(kinds_of(app.dialogs), "Notice");
    app.dialogs.clear();
    app.settings.seen_notice = "n1";  // the user closed it
    check_done(release("1.3.0", UpdateClass::not_newer, first));
    EXPECT_TRUE(app.dialogs.empty());
    check_done(release("1.3.0", UpdateClass::not_newer, update::Notice{"n2", "", "Another"}));
    EXPECT_EQ(kinds_of(app.dialogs), "Notice");
}

// The security dialog replaces the queued notice and leaves the crash report behind it. The notice
// that came with the release isn't queued either, yet its id "n9" is stored as seen, so a later
// check won't bring it up.
TEST_F(UpdatePolicy, TheSecurityDialogTakesTheNoticesPlace) {
    app.dialogs = {panel::Notice{"old"}, panel::Crash{"r.txt"}};
    check_done(release("1.5.0", UpdateClass::critical, update::Notice{"n9", "", "Please update"}));
    EXPECT_EQ(kinds_of(app.dialogs), "Security,Crash");
    EXPECT_EQ(app.settings.seen_notice, "n9");
    EXPECT_TRUE(app.settings_dirty);
    finish_download();
    EXPECT_EQ(app.updater.status, static_cast<std::uint8_t>(UpdateError::offline));
}

// With the overlay active a critical update still downloads, but a toast takes the place of the
// dialog, and the finished download stays pending instead of starting the installer.
TEST_F(UpdatePolicy, ACriticalUpdateNeverInstallsWhileTheOverlayRuns) {
    app.overlay_active = true;
    const std::string critical_toast(texts::lookup_text(false, "upd.critical.toast"));
    check_done(release("1.5.0", UpdateClass::critical));
    EXPECT_TRUE(downloading());
    EXPECT_EQ(app.toast.text, critical_toast);
    EXPECT_TRUE(app.dialogs.empty());
    finish_download();

    const update::PendingUpdate pending = plant_installer(release("1.5.0", UpdateClass::critical));
    // Takes the planted update out of the updater again, so that the last assertion proves that
    // handling DownloadDone stored it.
    app.updater.pending.reset();
    for (int i = 0; i < 2; ++i) {
        // Cleared in each round so that a toast left from the first event can't pass for a second
        // one. The second event has the same version and must stay silent.
        app.toast.text.reset();
        handle_update_event(app, update::DownloadDone{pending});
        EXPECT_EQ(app.toast.text.has_value(), i == 0) << "once per version";
    }
    EXPECT_EQ(app.toast.text, std::nullopt);
    EXPECT_TRUE(starts.empty());
    ASSERT_TRUE(app.updater.pending);
}

TEST_F(UpdatePolicy, AFinishedDownloadAnnouncesItselfOrInstallsWhenAskedTo) {
    const update::PendingUpdate pending = plant_installer(release("1.4.0", UpdateClass::normal));
    app.updater.pending.reset();
    handle_update_event(app, update::DownloadDone{pending});
    EXPECT_EQ(app.toast.text, "Update to version 1.4.0 will be installed when you quit");
    EXPECT_TRUE(starts.empty());

    // The same event now starts the installer within the call, because the request was already
    // there when the download finished. A successful start also asks the program to quit and sets
    // installer_launched.
    app.install.install_requested = true;
    handle_update_event(app, update::DownloadDone{pending});
    EXPECT_EQ(starts, (std::vector<InstallerStart>{{"VESKORA-Chat-Setup-1.4.0.exe", kNow}}));
    EXPECT_TRUE(app.quit_requested);
    EXPECT_TRUE(app.install.installer_launched);

    // With a progress counter in place, the failed result has to leave nothing downloading and put
    // its error into the status.
    app.updater.progress = std::make_shared<std::atomic<std::uint64_t>>(5);
    handle_update_event(app, update::DownloadDone{std::unexpected(UpdateError::write)});
    EXPECT_FALSE(downloading());
    EXPECT_EQ(app.updater.status, static_cast<std::uint8_t>(UpdateError::write));
}

// The installer for the offered version is already there, so the check goes straight from the
// dialog to the start without a download. The attempted version has to be in the saved settings,
// not just in memory, because the program is about to quit.
TEST_F(UpdatePolicy, ACriticalUpdateAlreadyDownloadedInstallsInTheSameFrame) {
    plant_installer(release("1.5.0", UpdateClass::critical));
    check_done(release("1.5.0", UpdateClass::critical));
    EXPECT_FALSE(downloading()) << "that version is pending already";
    EXPECT_EQ(kinds_of(app.dialogs), "Security");
    EXPECT_EQ(starts, (std::vector<InstallerStart>{{"VESKORA-Chat-Setup-1.5.0.exe", kNow}}));
    EXPECT_TRUE(app.quit_requested);
    EXPECT_NE(saved_settings().find(R"("install_attempt": "1.5.0")"), std::string::npos) << saved_settings();
}

// The time of the last check moves on with each result, even a failed one. The daily count moves
// only if the check was marked as the first of its day and the server was reached: notfound
// counts, offline doesn't.
TEST_F(UpdatePolicy, CheckTimesAndTheFirstOfDayMarker) {
    struct Case {
        std::optional<UpdateError> error;
        bool first_today;
        bool counted;
    };
    const Case cases[] = {
        {UpdateError::offline, true, false},
        {UpdateError::notfound, true, true},
        {std::nullopt, true, true},
        {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.error ? int(*c.error) : -1) << " first " << c.first_today);
        // Day 7 lies far from today's number, so an untouched value can be told from a counted
        // one.
        app.settings.last_daily_check = 7;
        app.settings.last_update_check = 0;
        app.settings_dirty = false;
        const auto before = std::chrono::system_clock::now();
        if (c.error) {
            check_failed(*c.error, false, c.first_today);
        } else {
            check_done(release("1.3.0", UpdateClass::not_newer), false, c.first_today);
        }
        EXPECT_GE(app.settings.last_update_check, update::unix_seconds(before));
        EXPECT_EQ(app.settings.last_daily_check, c.counted ? update::utc_day_number(before) : 7u);
        EXPECT_TRUE(app.settings_dirty);
    }
}

// A failed timed check leaves the status at kNoUpdateStatus but still records the error in the
// offered state. A manual one sets the status as well.
TEST_F(UpdatePolicy, OnlyManualChecksShowTheirErrors) {
    check_failed(UpdateError::signature);
    EXPECT_EQ(app.updater.status, update::kNoUpdateStatus);
    const auto* failed = std::get_if<update::release_state::CheckFailed>(&app.updater.offered);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, UpdateError::signature) << "the page shows why";
    check_failed(UpdateError::signature, /*manual=*/true);
    EXPECT_EQ(app.updater.status, static_cast<std::uint8_t>(UpdateError::signature));
}

TEST_F(UpdatePolicy, InstallingForAllUsersAsksFirst) {
    all_users = true;
    // The question about all users takes the place of the security dialog, and the install isn't
    // requested until it is answered.
    check_done(release("1.5.0", UpdateClass::critical));
    EXPECT_EQ(kinds_of(app.dialogs), "AllUsers");
    EXPECT_FALSE(app.install.install_requested);
    finish_download();

    app.dialogs.clear();
    plant_installer(release("1.4.0", UpdateClass::normal));
    check_done(release("1.4.0", UpdateClass::normal));
    // The first click queues the question and starts nothing, although the installer is pending.
    // The queued question is what lets the second click through, so clearing the queue in between
    // would bring the question up again.
    install_update_clicked(app);
    EXPECT_EQ(kinds_of(app.dialogs), "AllUsers");
    EXPECT_TRUE(starts.empty());
    install_update_clicked(app);  // the question is on screen: the click goes on
    EXPECT_EQ(starts, (std::vector<InstallerStart>{{"VESKORA-Chat-Setup-1.4.0.exe", kNow}}));
}

TEST_F(UpdatePolicy, InstallNowChecksTheFileAgainAndUndoesAFailedStart) {
    plant_installer(release("1.4.0", UpdateClass::normal));
    // The start is still recorded in starts but reports failure. The attempt must then be emptied
    // in memory and in the saved settings, and the program must keep running.
    start_succeeds = false;
    install_update_now(app);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(app.updater.status, static_cast<std::uint8_t>(UpdateError::start));
    EXPECT_EQ(app.settings.install_attempt, "");
    EXPECT_NE(saved_settings().find(R"("install_attempt": "")"), std::string::npos);
    EXPECT_FALSE(app.quit_requested);

    // The length still fits, so only the digest can reveal the change. The count of starts stays
    // at the one from the failed attempt above, and the pending update is dropped so that it can't
    // be tried again.
    test::write_bytes(app.updater.pending->installer, "setup progran");  // same size, other bytes
    install_update_now(app);
    EXPECT_EQ(starts.size(), 1u) << "an altered installer is never started";
    EXPECT_FALSE(app.updater.pending);
    EXPECT_EQ(app.updater.status, static_cast<std::uint8_t>(UpdateError::download));
}

TEST_F(UpdatePolicy, TheInstallButtonDownloadsWhatIsNotPendingYet) {
    app.run_mode = RunMode::SelfTest;
    check_done(release("1.4.0", UpdateClass::normal));
    // Whether a check downloads in this mode isn't tested here; a running download is just ended
    // before the click.
    if (downloading()) finish_download();
    install_update_clicked(app);
    EXPECT_FALSE(app.install.install_requested) << "not in a test mode";

    app.run_mode = RunMode::Normal;
    // With auto_update off the check itself doesn't download a normal release, so the download
    // seen below comes from the click.
    app.settings.auto_update = false;
    // Version 1.3.5 is on disk but 1.4.0 is offered. The older installer no longer counts as
    // pending, so the click requests the install and fetches 1.4.0 rather than starting what is
    // there.
    plant_installer(release("1.3.5", UpdateClass::normal));
    check_done(release("1.4.0", UpdateClass::normal));
    EXPECT_FALSE(update::pending_update(app.updater)) << "an older installer is not offered";
    install_update_clicked(app);
    EXPECT_TRUE(app.install.install_requested);
    EXPECT_TRUE(downloading());
    EXPECT_TRUE(starts.empty());
    finish_download();
}

// Each row begins with a state in which the install would run and then changes it. Either
// auto_update or an explicit request is enough to want the install, and each of the remaining
// conditions can stop it alone.
TEST_F(UpdatePolicy, TheExitInstallRunsOnlyWhenEverythingAllows) {
    struct Case {
        const char* name;
        std::function<void(UpdatePolicy&)> change;
        bool starts;
    };
    const Case cases[] = {
        {"auto update", [](UpdatePolicy&) {}, true},
        {"asked for", [](UpdatePolicy& t) { t.app.settings.auto_update = false; t.app.install.install_requested = true; }, true},
        {"not wanted", [](UpdatePolicy& t) { t.app.settings.auto_update = false; }, false},
        {"test mode", [](UpdatePolicy& t) { t.app.run_mode = RunMode::Screenshot; }, false},
        {"launched", [](UpdatePolicy& t) { t.app.install.installer_launched = true; }, false},
        {"shutting down", [](UpdatePolicy& t) { t.shutting_down = true; }, false},
        {"installer running", [](UpdatePolicy& t) { t.installer_running = true; }, false},
        {"all users", [](UpdatePolicy& t) { t.all_users = true; }, false},
        {"no pending", [](UpdatePolicy& t) { t.app.updater.pending.reset(); }, false},
        {"altered", [](UpdatePolicy& t) { test::write_bytes(t.app.updater.pending->installer, "x"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.run_mode = RunMode::Normal;
        app.settings.auto_update = true;
        app.install = {};
        all_users = installer_running = shutting_down = false;
        starts.clear();
        // Must come before the row's change: the "altered" row writes through updater.pending and
        // "no pending" resets it, so both need the planted update in place.
        plant_installer(release("1.4.0", UpdateClass::normal));
        c.change(*this);
        install_update_on_exit(app);
        EXPECT_EQ(starts.size(), c.starts ? 1u : 0u);
        if (c.starts) {
            EXPECT_EQ(starts[0], (InstallerStart{"VESKORA-Chat-Setup-1.4.0.exe", kAtExit}));
            EXPECT_TRUE(app.install.installer_launched);
            EXPECT_NE(saved_settings().find(R"("install_attempt": "1.4.0")"), std::string::npos);
        }
    }
    // The last row changed nothing but its installer file, so the mode, auto_update and the flags
    // still allow a start. That leaves the version as the reason for refusing, and the critical
    // class doesn't override it.
    app.install = {};
    plant_installer(release("1.3.0", UpdateClass::critical));
    install_update_on_exit(app);
    EXPECT_TRUE(starts.empty()) << "a pending update no newer than this program";
}

TEST_F(UpdatePolicy, TheUpdatesPageButtons) {
    check_done(release("1.4.0", UpdateClass::important));
    finish_download();
    EXPECT_TRUE(panel::update_offered(app));
    // Skipping stores the offered version and dismisses it at once, so the page stops offering it
    // without waiting for another check.
    panel::run_update_action(app, panel::PanelActionKind::SkipVersion);
    EXPECT_EQ(app.settings.skipped_version, "1.4.0");
    EXPECT_TRUE(app.updater.dismissed);
    EXPECT_FALSE(panel::update_offered(app));
    panel::run_update_action(app, panel::PanelActionKind::ShowUpdate);
    EXPECT_FALSE(app.updater.dismissed);

    app.settings.skipped_version.clear();
    app.dialogs.clear();
    check_done(release("1.5.0", UpdateClass::critical));
    finish_download();
    panel::run_update_action(app, panel::PanelActionKind::SkipVersion);
    EXPECT_EQ(app.settings.skipped_version, "") << "a critical update cannot be skipped";
    // Set by hand, since the button refuses to do it. Even a stored skip must not hide a critical
    // update from the page.
    app.settings.skipped_version = "1.5.0";
    EXPECT_TRUE(panel::update_offered(app));

    app.run_mode = RunMode::SelfTest;
    panel::run_update_action(app, panel::PanelActionKind::CheckUpdates);
    EXPECT_FALSE(app.updater.checking) << "no check in a test mode";
}

TEST_F(UpdatePolicy, DialogAnswersReachTheUpdater) {
    test::FakeShell shell;
    // Puts the dialog at the front of the queue before answering it, as when the user answers the
    // one on screen. Dialogs queued earlier stay behind it, which matters for the counts below.
    const auto answer = [&](const panel::Dialog& d, panel::DialogAction action) {
        app.dialogs.push_front(d);
        panel::take_dialog_action(app, shell, d, action, [](std::string_view, std::string_view) { return true; });
    };
    // Keeps the check from downloading by itself, so the download after UpdateNow is the answer's
    // doing.
    app.settings.auto_update = false;
    check_done(release("1.4.0", UpdateClass::important));
    app.dialogs.clear();

    answer(panel::Important{"1.4.0"}, panel::DialogAction::UpdateNow);
    EXPECT_TRUE(downloading());
    EXPECT_EQ(kinds_of(app.dialogs), "Important") << "back at the front while it downloads";
    // Two dialogs for 1.4.0 are in the queue at this point, the one put back by UpdateNow and the
    // one pushed here. Later removes both, withdraws the install request and dismisses the
    // release.
    answer(panel::Important{"1.4.0"}, panel::DialogAction::Later);
    EXPECT_FALSE(app.install.install_requested);
    EXPECT_TRUE(app.updater.dismissed);
    EXPECT_EQ(kinds_of(app.dialogs), "");
    finish_download();

    // Retry has to clear this old error as well as request the install and begin a new download;
    // the security dialog stays in the queue meanwhile.
    app.updater.status = static_cast<std::uint8_t>(UpdateError::download);
    answer(panel::Security{}, panel::DialogAction::Retry);
    EXPECT_EQ(kinds_of(app.dialogs), "Security");
    EXPECT_EQ(app.updater.status, update::kNoUpdateStatus);
    EXPECT_TRUE(app.install.install_requested);
    EXPECT_TRUE(downloading());
    finish_download();
    app.dialogs.clear();

    plant_installer(release("1.4.0", UpdateClass::important));
    answer(panel::AllUsers{}, panel::DialogAction::Continue);
    EXPECT_EQ(starts, (std::vector<InstallerStart>{{"VESKORA-Chat-Setup-1.4.0.exe", kNow}}));
    // The earlier start doesn't block this one: retrying after a failed install starts the pending
    // installer a second time.
    answer(panel::Failed{"1.4.0"}, panel::DialogAction::Retry);
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(UpdatePolicy, TheFrameTakesOneEventAndStopsCheckingOnceAnInstallerRuns) {
    auto sender = update::update_sender(app.updater);
    // Two results wait in the channel, and one call of take_update_event may remove just the
    // first. A frame that drained the channel would make the try_receive below come back empty.
    for (const char* version : {"1.3.0", "1.3.0"}) {
        ASSERT_FALSE(sender.send(update::CheckDone{release(version, UpdateClass::not_newer), std::nullopt, false, false}));
    }
    app.updater.checking = true;
    take_update_event(app);
    EXPECT_FALSE(app.updater.checking);
    EXPECT_TRUE(app.updater.receiver->try_receive()) << "the second waits for the next frame";

    // Zero as the next check time keeps the schedule from being what holds the check back, so that
    // installer_launched is put to the test.
    app.next_update_check = 0;
    app.install.installer_launched = true;
    timed_update_check(app);
    EXPECT_FALSE(app.updater.checking);
}

}  // namespace
}  // namespace vc::app
