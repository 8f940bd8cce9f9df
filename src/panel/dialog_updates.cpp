/*
 * Turns the updater's state into plain values for the dialogs, and their answers into changes of
 * that state. update_view only reads, while the other functions set the install, dismissal and
 * status fields and, except for a postponement, start work. The critical update's retry and the
 * all-users answer share one path, which installs a pending update or else begins a download.
 */
#include "panel/dialog_updates.h"

#include "app/update_policy.h"

namespace vc::panel {
namespace {

OfferedRelease offered_view(const update::VerifiedRelease& verified) {
    const update::Release& release = verified.release;
    OfferedRelease view;
    view.update_class = static_cast<std::uint8_t>(verified.update_class);
    view.version = release.version;
    view.build = release.build;
    view.size = release.size;
    view.changelog_de = release.changelog.de;
    view.changelog_en = release.changelog.en;
    if (release.notice) view.notice = LocalText{release.notice->de, release.notice->en};
    return view;
}

void install_or_download(app::App& app) {
    // Recorded before the branch, so the request also stands when only a download can be started.
    app.install.install_requested = true;
    if (update::pending_update(app.updater)) {
        app::install_update_now(app);
    } else {
        update::start_update_download(app.updater);
    }
}

}  // namespace

UpdateView update_view(const app::App& app) {
    const update::Updater& updater = app.updater;
    UpdateView view;
    // With no known release, view.release keeps its default.
    if (const auto* known = std::get_if<update::release_state::Known>(&updater.offered)) {
        view.release = offered_view(known->release);
    }
    view.install_requested = app.install.install_requested;
    view.status = updater.status;
    if (updater.progress) view.downloaded = updater.progress->load();
    if (const auto pending = update::pending_update(updater)) view.pending_version = pending->release.version;
    return view;
}

void postpone_update(app::App& app, bool cancel_install) {
    app.updater.dismissed = true;
    if (cancel_install) app.install.install_requested = false;
}

void retry_security_update(app::App& app) {
    // Cleared first, since clearing it after the new attempt would wipe a status set by that
    // attempt.
    app.updater.status = update::kNoUpdateStatus;
    install_or_download(app);
}

// Goes straight to the install and starts no download itself.
void retry_install(app::App& app) {
    app.install.install_requested = true;
    app::install_update_now(app);
}

void continue_install(app::App& app) { install_or_download(app); }

}  // namespace vc::panel
