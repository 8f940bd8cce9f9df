#pragma once

#include "panel/page_context.h"

// The two pages that lead out to the maker's web site and community: help, and donating.
namespace vc::panel {

// The guide on the web site, the community server and the support address.
PageFlags draw_help_page(PageContext& page);

// What a donation is for and the way to the donation page.
PageFlags draw_donate_page(PageContext& page);

}  // namespace vc::panel
