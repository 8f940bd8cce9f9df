/*
 * Decides when a downloaded installer is started and what is remembered about it. The routes for
 * now and for exit both check the pending installer again, record its version in the settings, and
 * pass the held file to the system; a start that fails withdraws the record. The next program
 * start compares the record with the running version and takes up an update still lying in the
 * folder. A click with no matching download sets install_requested and leaves the install to the
 * download's end.
 */
#include "app/update_policy.h"

#include "panel/dialog_queue.h"
#include "platform/os.h"
#include "platform/private_files.h"
#include "update/installer_check.h"
#include "update/manifest.h"
#include "update/update_config.h"
#include "update/update_folder.h"
#include "update/versions.h"

#include <filesystem>
#include <span>
#include <system_error>

namespace vc::app {
namespace {

using update::UpdateClass;

// The installer checked again through the file that is then started, so no other file can take its place.
std::optional<platform::HeldFile> open_verified(const update::PendingUpdate& pending) {
    auto held = platform::HeldFile::open(pending.installer);
    // The handle that was checked is the one returned, and callers pass it on to start_installer
    // instead of opening the path a second time.
    if (!held || !update::verify_installer_file(*held, pending.release)) return std::nullopt;
    return std::move(*held);
}

// install_attempt names the version being installed for the next start to judge; it is on disk before the
// installer runs.
void record_attempt(App& app, std::string version) {
    // An empty version withdraws the record after a start that failed.
    app.settings.install_attempt = std::move(version);
    (void)save_settings_if_path(app);
}

// The verified update the folder holds from an earlier run, if its manifest, signature and installer still agree.
std::optional<update::PendingUpdate> pending_in_folder(const update::UpdateConfig& config) {
    // Both reads have a size limit, and a missing or unreadable file of the two means no pending
    // update.
    const auto manifest = platform::read_regular_file(config.folder / update::kPendingManifestName,
                                                      update::kManifestBodyLimit);
    const auto signature = platform::read_regular_file(config.folder / update::kPendingSignatureName,
                                                       update::kSignatureBodyLimit);
    if (!manifest || !signature) return std::nullopt;
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(manifest->data()), manifest->size());
    auto verified = update::verify_manifest(bytes, *signature, config);
    // Refusing a release that is not newer also lets check_pending_at_start clear out the files of
    // an update already installed.
    if (!verified || verified->update_class == UpdateClass::not_newer) return std::nullopt;
    // The file name comes from the verified version, so other installers lying in the folder are
    // not considered.
    const auto installer = config.folder / update::installer_file_name(verified->release.version);
    if (!update::verify_installer_file(installer, verified->release)) return std::nullopt;
    return update::PendingUpdate{std::move(verified->release), installer, verified->update_class};
}

void clear_update_folder(const std::filesystem::path& folder) {
    update::clean_update_folder(folder);
    std::error_code ignored;
    // is_empty gives false on an error, so a folder that is missing or cannot be read is left
    // alone.
    if (std::filesystem::is_empty(folder, ignored)) std::filesystem::remove(folder, ignored);
}

}  // namespace

void install_update_clicked(App& app) {
    update::Updater& updater = app.updater;
    const update::VerifiedRelease* offer = update::newer_offer(updater);
    if (is_test_mode(app.run_mode) || !offer) return;
    // The queued dialog itself is the memory that the question was asked. The first click queues
    // it and stops; a click while it is still queued goes on, so its button must call this before
    // the dialog leaves the queue.
    if (updater.system.installed_for_all_users() && !panel::dialog_queued<panel::AllUsers>(app.dialogs)) {
        app.dialogs.push_front(panel::AllUsers{});
        return;
    }
    app.install.install_requested = true;
    // A pending download of another version does not count: with 1.2 pending and 1.3 offered, 1.3
    // is downloaded first.
    if (updater.pending && updater.pending->release.version == offer->release.version) {
        install_update_now(app);
    } else {
        update::start_update_download(updater);
    }
}

void install_update_now(App& app) {
    update::Updater& updater = app.updater;
    // A copy, so its fields stay valid when updater.pending is reset below.
    const std::optional<update::PendingUpdate> pending = update::pending_update(updater);
    if (!pending) return;
    std::optional<platform::HeldFile> installer = open_verified(*pending);
    if (!installer) {
        updater.pending.reset();
        updater.status = static_cast<std::uint8_t>(update::UpdateError::download);
        return;
    }
    // Recorded before the start, because the installer is told to close running applications and
    // this program may get no later chance.
    record_attempt(app, pending->release.version);
    if (updater.system.start_installer(*installer, kInstallNowParameters)) {
        app.install.installer_launched = true;
        app.quit_requested = true;  // the installer restarts the program once it is done
        return;
    }
    // Left in place, the record would make the next start report a failed install for an installer
    // that never ran.
    record_attempt(app, "");
    updater.status = static_cast<std::uint8_t>(update::UpdateError::start);
}

void install_update_on_exit(App& app) {
    update::Updater& updater = app.updater;
    const update::InstallSystem& system = updater.system;
    if (is_test_mode(app.run_mode) || app.install.installer_launched || system.shutting_down()) return;
    // No second start of an installer that runs, and no permission prompt behind the back of someone quitting.
    if (system.installer_running() || system.installed_for_all_users()) return;
    const std::optional<update::PendingUpdate> pending = update::pending_update(updater);
    if (!pending) return;
    const bool wanted = pending->update_class == UpdateClass::critical || app.settings.auto_update ||
                        app.install.install_requested;
    if (!wanted || !update::is_newer_version(pending->release.version)) return;
    // Unlike in install_update_now, a failed check here changes neither the status nor the pending
    // update.
    std::optional<platform::HeldFile> installer = open_verified(*pending);
    if (!installer) return;
    record_attempt(app, pending->release.version);
    if (system.start_installer(*installer, kInstallAtExitParameters)) {
        app.install.installer_launched = true;
    } else {
        record_attempt(app, "");
    }
}

// Judges the last attempt first, then the folder. With 2.1 recorded, a program still running as
// 2.0 reports the failure, while one running as 2.1 goes on normally.
bool check_pending_at_start(App& app) {
    if (is_test_mode(app.run_mode)) return false;
    // Copied because the setting is cleared next; that way one attempt is reported at one start,
    // not at each.
    const std::string attempt = app.settings.install_attempt;
    if (!attempt.empty()) {
        app.settings.install_attempt.clear();
        mark_settings_changed(app);
    }
    // The installer ran but this program is still older than what it was to install.
    const bool failed = update::is_newer_version(attempt);

    update::Updater& updater = app.updater;
    updater.pending = pending_in_folder(updater.config);
    if (!updater.pending) clear_update_folder(updater.config.folder);

    // Returning here keeps a failing installer from being started again at every launch. The
    // update taken up above stays pending, so the user can still install it.
    if (failed) {
        app.dialogs.push_front(panel::Failed{attempt});
        return false;
    }
    if (updater.pending && (updater.pending->update_class == UpdateClass::critical || app.settings.auto_update)) {
        if (updater.system.installed_for_all_users()) {
            app.dialogs.push_front(panel::AllUsers{});  // its continue button installs
        } else {
            install_update_now(app);
        }
    }
    // install_update_now may have given up, so the flag is asked rather than assumed.
    return app.install.installer_launched;
}

}  // namespace vc::app
