#pragma once

#include "app/app.h"

#include <optional>
#include <string_view>

// The named views the screenshot mode can show, each set up on top of the sample chat.
namespace vc::selftest {

// Sets up the named page (run once, after add_sample_messages); names compare exactly, and a missing or unknown
// name leaves the start-up view.
void setup_screenshot_page(app::App& app, std::optional<std::string_view> page);

}  // namespace vc::selftest
