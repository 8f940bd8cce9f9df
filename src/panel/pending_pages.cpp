#include "panel/pending_pages.h"

#include "update/check_day.h"

#include <chrono>

namespace vc::panel {

PageFlags draw_filter_page(PageContext&) { return {}; }
PageFlags draw_updates_page(PageContext&) { return {}; }
PageFlags draw_help_page(PageContext&) { return {}; }
PageFlags draw_donate_page(PageContext&) { return {}; }
PageFlags draw_info_page(PageContext&) { return {}; }
PageFlags draw_document_view(PageContext&, AboutView) { return {}; }

bool update_offered(const app::App&) { return false; }
// Install, later, show again and skip come with the offered release's handling.
void run_update_action(app::App& app, PanelActionKind kind) {
    if (kind != PanelActionKind::CheckUpdates) return;
    update::start_update_check(app.updater, true,
                               update::first_check_today(app.settings.last_daily_check,
                                                         std::chrono::system_clock::now()));
}

}  // namespace vc::panel
