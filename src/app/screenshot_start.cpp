#include "app/screenshot_start.h"

#include "selftest/sample_data.h"
#include "selftest/screenshot_pages.h"

#include <optional>
#include <string_view>

namespace vc::app {

void prepare_screenshot(App& app, const LaunchOptions& options) {
    // Before the samples, which take their arrival time from the clock.
    app.frame_time = kScreenshotClockStart;
    (void)selftest::add_sample_messages(app);
    std::optional<std::string_view> page;
    if (options.page) page = *options.page;
    selftest::setup_screenshot_page(app, page);
}

}  // namespace vc::app
