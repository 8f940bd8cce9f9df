#include "panel/pending_pages.h"

namespace vc::panel {

PageFlags draw_filter_page(PageContext&) { return {}; }
PageFlags draw_updates_page(PageContext&) { return {}; }
PageFlags draw_help_page(PageContext&) { return {}; }
PageFlags draw_donate_page(PageContext&) { return {}; }
PageFlags draw_info_page(PageContext&) { return {}; }
PageFlags draw_document_view(PageContext&, AboutView) { return {}; }

bool update_offered(const app::App&) { return false; }
void run_update_action(app::App&, PanelActionKind) {}

}  // namespace vc::panel
