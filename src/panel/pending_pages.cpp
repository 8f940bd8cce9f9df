/*
 * Gives four settings pages empty bodies that draw nothing and return default flags.
 */
#include "panel/pending_pages.h"

namespace vc::panel {

PageFlags draw_filter_page(PageContext&) { return {}; }
PageFlags draw_updates_page(PageContext&) { return {}; }
PageFlags draw_help_page(PageContext&) { return {}; }
PageFlags draw_donate_page(PageContext&) { return {}; }

}  // namespace vc::panel
