/*
 * Turns finished update checks and downloads into application state, dialogs, toasts and installs.
 * The frame takes one event from the updater's channel, and it goes to the check or the download
 * handler. A check publishes its offer and may start a download; a finished download becomes the
 * pending update, which is then installed, announced or kept quietly. The install_requested flag
 * links the two: set while nothing is downloaded yet, it makes the later download install itself.
 */
#include "app/update_policy.h"

#include "panel/dialog_queue.h"
#include "panel/toast.h"
#include "texts/text_table.h"
#include "update/check_day.h"

#include <chrono>
#include <limits>
#include <utility>

namespace vc::app {
namespace {

using update::UpdateClass;
using update::UpdateError;

void show_update_toast(App& app, std::string_view key, std::string_view version = {}) {
    const std::string_view text = texts::lookup_text(app.settings.language == "de", key);
    panel::set_toast(app, texts::fill_placeholder(text, version));
}

// The settings keep when the last check ended and, for the server's daily count, on which day a check last counted
// as the first of its day. An offline check was never counted, so the next check that day still counts.
void note_check_time(App& app, const update::CheckDone& done) {
    const auto now = std::chrono::system_clock::now();
    app.settings.last_update_check = update::unix_seconds(now);
    const bool counted = done.result || done.result.error() != UpdateError::offline;
    if (done.first_today && counted) app.settings.last_daily_check = update::utc_day_number(now);
    mark_settings_changed(app);
}

// Returning early for the overlay leaves install_requested untouched, so nothing installs under
// it. An installation for all users stops at its dialog, whose continue button goes on.
void handle_critical(App& app, const update::Release& release) {
    update::start_update_download(app.updater);
    if (app.overlay_active) {
        show_update_toast(app, "upd.critical.toast");
        return;
    }
    if (app.updater.system.installed_for_all_users()) {
        panel::queue_front_once(app.dialogs, panel::AllUsers{});
        return;
    }
    // If nothing is pending yet, handle_download finds this flag and installs once the download is
    // in.
    app.install.install_requested = true;
    panel::queue_front_once(app.dialogs, panel::Security{});
    if (update::pending_update(app.updater)) {
        install_update_now(app);
    } else if (release.notice) {
        // The Security dialog shows the notice in its place.
        app.settings.seen_notice = release.notice->id;
        // handle_check may have queued this notice just before the call.
        std::erase_if(app.dialogs, [](const panel::Dialog& d) { return std::holds_alternative<panel::Notice>(d); });
        mark_settings_changed(app);
    }
}

void handle_check(App& app, update::CheckDone done) {
    update::Updater& updater = app.updater;
    updater.checking = false;
    updater.dismissed = false;
    // A check that brings no cache leaves the previous one in place.
    if (done.cache) updater.cache = std::move(done.cache);
    note_check_time(app, done);
    if (!done.result) {
        updater.offered = update::release_state::CheckFailed{done.result.error()};
        // A failed timed check changes the offer but not the status; only a check the user asked
        // for reports its error there.
        if (done.manual) updater.status = static_cast<std::uint8_t>(done.result.error());
        return;
    }
    updater.offered = update::release_state::Known{std::move(*done.result)};
    // Both references point into updater.offered, so that must not be assigned again before their
    // last use below.
    const update::VerifiedRelease& offered = std::get<update::release_state::Known>(updater.offered).release;
    const update::Release& release = offered.release;

    // This comes before the test for a skipped version, so the notice of a skipped release is
    // still shown.
    if (release.notice && release.notice->id != app.settings.seen_notice) {
        panel::queue_back_once(app.dialogs, panel::Notice{release.notice->id});
    }
    // A manual check always goes on; a critical update cannot be skipped.
    if (!done.manual && release.version == app.settings.skipped_version &&
        offered.update_class != UpdateClass::critical) {
        updater.dismissed = true;
        return;
    }
    switch (offered.update_class) {
    case UpdateClass::not_newer: break;
    case UpdateClass::normal:
        if (app.settings.auto_update) update::start_update_download(updater);
        break;
    case UpdateClass::important:
        if (app.settings.auto_update) update::start_update_download(updater);
        if (!done.manual) panel::queue_back_once(app.dialogs, panel::Important{release.version});
        break;
    case UpdateClass::critical: handle_critical(app, release); break;
    }
}

// Progress ends with either outcome. The result must be in updater.pending before
// install_update_now runs, because that function reads the update from there. With the overlay
// active a requested install is held back and at most a toast appears.
void handle_download(App& app, update::DownloadDone done) {
    update::Updater& updater = app.updater;
    updater.progress.reset();
    if (!done.result) {
        updater.status = static_cast<std::uint8_t>(done.result.error());
        return;
    }
    updater.pending = std::move(*done.result);
    if (app.install.install_requested && !app.overlay_active) {
        install_update_now(app);
        return;
    }
    const update::PendingUpdate& pending = *updater.pending;
    const bool critical = pending.update_class == UpdateClass::critical;
    // One toast per version: a second download of the same version stays silent. So does a
    // non-critical update while auto_update is off.
    if (pending.release.version == app.install.last_ready_toast || !(app.settings.auto_update || critical)) return;
    app.install.last_ready_toast = pending.release.version;
    show_update_toast(app, critical ? "upd.critical.toast" : "upd.ready.toast", pending.release.version);
}

}  // namespace

void timed_update_check(App& app) {
    if (app.frame_time < next_timed_update_check(app)) return;
    // Counted from this frame, not from the time that was due, so missed checks do not pile up:
    // due at 100 s but reached at 130 s, the next one is 130 s plus the interval.
    app.next_update_check = app.frame_time + update::kCheckIntervalSeconds;
    const bool first_today =
        update::first_check_today(app.settings.last_daily_check, std::chrono::system_clock::now());
    update::start_update_check(app.updater, false, first_today);
}

double next_timed_update_check(const App& app) {
    // Infinity also keeps timed_update_check from starting a check, since every finite frame time
    // lies below it.
    return app.install.installer_launched ? std::numeric_limits<double>::infinity() : app.next_update_check;
}

bool take_update_event(App& app) {
    if (!app.updater.receiver) return false;
    auto event = app.updater.receiver->try_receive();
    if (!event) return false;
    handle_update_event(app, std::move(*event));
    return true;
}

void handle_update_event(App& app, update::UpdateEvent event) {
    if (auto* check = std::get_if<update::CheckDone>(&event)) {
        handle_check(app, std::move(*check));
    } else {
        // Everything but a CheckDone is taken for a DownloadDone; a further kind of event would
        // need its own branch, or std::get throws.
        handle_download(app, std::get<update::DownloadDone>(std::move(event)));
    }
}

}  // namespace vc::app
