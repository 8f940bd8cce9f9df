#pragma once

#include "panel/page_context.h"

// The second tab: text size, what each line shows, how many messages are kept, which emote services are used.
namespace vc::panel {

PageFlags draw_chat_page(PageContext& page);

}  // namespace vc::panel
