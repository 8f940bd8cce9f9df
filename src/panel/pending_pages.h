#pragma once

#include "app/app.h"
#include "panel/page_context.h"

// Parts of the settings panel whose subsystems come later: each is the named point where that subsystem plugs in,
// and shows or does nothing until then.
namespace vc::panel {

// The filter, updates, help, donate and info pages, and the documents shown in place of the updates or the info
// page.
PageFlags draw_filter_page(PageContext& page);
PageFlags draw_updates_page(PageContext& page);
PageFlags draw_help_page(PageContext& page);
PageFlags draw_donate_page(PageContext& page);
PageFlags draw_info_page(PageContext& page);
PageFlags draw_document_view(PageContext& page, AboutView view);

}  // namespace vc::panel
