#pragma once

#include "panel/page_context.h"

// The first tab: the three chat platforms, start-up behaviour and language.
namespace vc::panel {

PageFlags draw_connection_page(PageContext& page);

}  // namespace vc::panel
