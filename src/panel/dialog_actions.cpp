/*
 * Carries out the answer given to a dialog. The dialog and its equals leave the queue first and
 * the action runs after that, so a dialog pushed by the action is not swept out again. Branches
 * that keep the dialog open push a clone of it back to the front. A notice takes its own path:
 * whatever the answer, it counts as seen.
 */
#include "panel/dialog_actions.h"

#include "app/launch_options.h"
#include "app/update_policy.h"
#include "panel/dialog_updates.h"
#include "panel/toast.h"
#include "platform/os.h"
#include "texts/product_links.h"
#include "texts/text_table.h"

#include <algorithm>

namespace vc::panel {
namespace {

void put_back(app::App& app, const Dialog& d) { app.dialogs.push_front(dialog_clone(d)); }

// An unreadable or oversized report leaves the clipboard alone and claims nothing; the dialog stays for a retry.
void copy_report(app::App& app, platform::Shell& shell, const Crash& crash) {
    if (const auto report = platform::read_regular_file(crash.report, kMaxReportBytes)) {
        shell.set_clipboard_text(*report);
        set_toast(app, std::string(texts::lookup_text(app.settings.language == "de", "dlg.crash.copied")));
    }
}

}  // namespace

void take_dialog_action(app::App& app, platform::Shell& shell, const Dialog& d, DialogAction action,
                        const win::Launcher& launch) {
    // `d` must not be an element of app.dialogs: the erase would destroy it while it is still read
    // below.
    std::erase_if(app.dialogs, [&](const Dialog& queued) { return dialog_eq(queued, d); });
    if (const auto* notice = std::get_if<Notice>(&d)) {
        app.settings.seen_notice = notice->notice_id;
        app::mark_settings_changed(app);
        if (action == DialogAction::UpdateNow) app::install_update_clicked(app);
        return;
    }
    const bool important = std::holds_alternative<Important>(d);
    switch (action) {
    case DialogAction::Support:
        win::open_url(app::is_test_mode(app.run_mode), texts::kCommunityInvite, launch);
        if (std::holds_alternative<Security>(d) || std::holds_alternative<Crash>(d)) put_back(app, d);
        break;
    case DialogAction::Retry:
        if (std::holds_alternative<Security>(d)) {
            app.dialogs.push_front(Security{});
            retry_security_update(app);
            break;
        }
        // An important update goes on to the UpdateNow branch from here; other dialogs run the
        // install again.
        if (!important) {
            retry_install(app);
            break;
        }
        [[fallthrough]];
    case DialogAction::UpdateNow:
        app::install_update_clicked(app);
        // The important dialog stays up while its install is requested, unless the app is already
        // quitting.
        if (important && !app.quit_requested && app.install.install_requested) put_back(app, d);
        break;
    case DialogAction::Later:
        postpone_update(app, important);
        break;
    case DialogAction::CopyReport:
        if (const auto* crash = std::get_if<Crash>(&d)) {
            copy_report(app, shell, *crash);
            put_back(app, d);
        }
        break;
    case DialogAction::Continue:
        if (std::holds_alternative<AllUsers>(d)) continue_install(app);
        break;
    case DialogAction::Close:
        break;
    }
}

}  // namespace vc::panel
