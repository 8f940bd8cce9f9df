#pragma once

#include "panel/page_context.h"

#include <chrono>

// The updates page: the installed version, when updates were last looked for, the check, the offered release with
// its actions, automatic updates and the way to the changelog.
namespace vc::panel {

// `now` dates the last check's age.
PageFlags draw_updates_page(PageContext& page, std::chrono::system_clock::time_point now);
PageFlags draw_updates_page(PageContext& page);

}  // namespace vc::panel
