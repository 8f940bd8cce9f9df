#include "panel/pending_pages.h"

namespace vc::panel {

PageFlags draw_info_page(PageContext&) { return {}; }
PageFlags draw_document_view(PageContext&, AboutView) { return {}; }

}  // namespace vc::panel
