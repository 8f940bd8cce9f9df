/*
 * Carries out the update buttons and decides whether an offered release deserves a dot. Both work
 * from the updater's newest offer, looked up afresh on each call, and from the skipped version in
 * the settings.
 */
#include "panel/update_actions.h"

#include "app/update_policy.h"
#include "update/check_day.h"

#include <chrono>

namespace vc::panel {
namespace {

using update::UpdateClass;

void check_now(app::App& app) {
    if (app::is_test_mode(app.run_mode)) return;
    const bool first_today =
        update::first_check_today(app.settings.last_daily_check, std::chrono::system_clock::now());
    update::start_update_check(app.updater, true, first_today);
}

// Only an optional or important release can be skipped; a critical one always installs.
void skip_offered_version(app::App& app) {
    const update::VerifiedRelease* offer = update::newer_offer(app.updater);
    if (!offer || offer->update_class == UpdateClass::critical) return;
    app.settings.skipped_version = offer->release.version;
    // Folds the offer at once, as LaterUpdate does; the stored version is what also removes the
    // dot.
    app.updater.dismissed = true;
    app::mark_settings_changed(app);
}

}  // namespace

bool update_offered(const app::App& app) {
    const update::VerifiedRelease* offer = update::newer_offer(app.updater);
    if (!offer) return false;
    // dismissed plays no part, so a postponed release keeps its dot. With 2.1 skipped, an offered
    // 2.1 shows none unless critical, while 2.2 does.
    return offer->release.version != app.settings.skipped_version || offer->update_class == UpdateClass::critical;
}

void run_update_action(app::App& app, PanelActionKind kind) {
    switch (kind) {
    case PanelActionKind::CheckUpdates: check_now(app); break;
    case PanelActionKind::InstallUpdate: app::install_update_clicked(app); break;
    case PanelActionKind::LaterUpdate: app.updater.dismissed = true; break;
    case PanelActionKind::ShowUpdate: app.updater.dismissed = false; break;
    case PanelActionKind::SkipVersion: skip_offered_version(app); break;
    default: break;
    }
}

}  // namespace vc::panel
