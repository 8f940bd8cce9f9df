/*
 * Runs prepare_main_window once per run mode against fake window services that record their calls.
 * The base style must be applied first and the icons after it, with nothing else in between or
 * behind.
 */
#include "app/app.h"
#include "app/startup.h"
#include "icon/icon.h"
#include "support/fake_window_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vc::app {
namespace {

TEST(MainWindowPreparation, TestWindowsGoToTheBottomAndEveryWindowGetsTheIcon) {
    struct Case {
        RunMode mode;
        // Serves both as the expected first call and as the trace label of the row.
        const char* base_style;
    };
    const std::vector<Case> cases{
        {RunMode::Normal, "base style, topmost"},
        {RunMode::Screenshot, "base style, bottom"},
        {RunMode::SelfTest, "base style, bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base_style);
        App app;
        app.run_mode = c.mode;
        auto services = std::make_unique<test::FakeWindowServices>();
        // Taken before the pointer moves into the App. The object itself does not move, so the
        // reference holds as long as app owns it.
        test::FakeWindowServices& window = *services;
        app.window_services = std::move(services);
        prepare_main_window(app);
        EXPECT_EQ(window.calls, (std::vector<std::string>{c.base_style, "icons"}));
        ASSERT_TRUE(window.small_icon && window.big_icon);
        EXPECT_EQ(window.small_icon->edge, 16);
        EXPECT_EQ(window.small_icon->png, icon::icon_png(16));
        EXPECT_EQ(window.big_icon->edge, 32);
        EXPECT_EQ(window.big_icon->png, icon::icon_png(32));
    }
}

}  // namespace
}  // namespace vc::app
