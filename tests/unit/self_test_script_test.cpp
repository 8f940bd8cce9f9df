#include "selftest/self_test.h"

#include "app/startup.h"
#include "platform/private_files.h"
#include "settings/theme.h"
#include "support/env.h"
#include "support/fake_shell.h"
#include "support/fake_window_services.h"
#include "support/temp_dir.h"
#include "win/command_queue.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vc::selftest {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kStepNames{"hud",  "move", "act",   "settings", "about",   "whatsnew",
                                          "fade", "save", "theme", "language", "sources", "highlight"};

// A main window whose moves reach the shell, as a real window's do, unless told to stand still; and whose styles
// can be made to ignore the click-through request.
class ScriptWindow : public test::FakeWindowServices {
public:
    explicit ScriptWindow(test::FakeShell& shell) : shell_(shell) { rect = shell.rect; }
    bool moves = true;
    bool honours_click_through = true;

    void set_window_rect(platform::PixelRect r) override {
        if (!moves) return;
        FakeWindowServices::set_window_rect(r);
        shell_.rect = r;
    }
    void set_click_through(bool on) override { FakeWindowServices::set_click_through(on && honours_click_through); }

private:
    test::FakeShell& shell_;
};

// The self-test mode's start-up on the fake shell, its temporary files under a folder of the test's own.
class SelfTestScript : public ::testing::Test {
protected:
    SelfTestScript() { (void)win::take_commands(); }

    // Builds the application as the test-mode start-up does; with_window false: no main window was found.
    void start(bool with_window) {
        if (!with_window) shell.window = {0, nullptr};
        app.emplace(app::start_app(app::LaunchOptions{}, app::RunMode::SelfTest, shell));
        if (with_window) {
            auto fake = std::make_unique<ScriptWindow>(shell);
            window = fake.get();
            app->window_services = std::move(fake);
        }
    }

    // Drives the script frame by frame at 60 Hz of the fake clock, as the shell would; whether the file was written.
    bool run() {
        SelfTest test(output);
        for (int call = 0; call < 20000; ++call) {
            shell.clock += 1.0 / 60.0;
            if (const auto written = test.run_self_test(*app, shell)) {
                results.assign(test.results().begin(), test.results().end());
                return *written;
            }
        }
        ADD_FAILURE() << "the script did not end";
        return false;
    }

    const SelfTestStep& step(const std::string& name) const {
        for (const SelfTestStep& s : results) {
            if (s.step == name) return s;
        }
        static const SelfTestStep missing{"missing", false, ""};
        return missing;
    }

    test::TempDir dir;
    test::ScopedEnv tmpdir{"TMPDIR", dir.path().string()};
    fs::path output = dir.path() / "out" / "result.json";
    test::FakeShell shell;
    std::optional<app::App> app;
    ScriptWindow* window = nullptr;
    std::vector<SelfTestStep> results;
};

std::vector<std::string> names_of(const std::vector<SelfTestStep>& results) {
    std::vector<std::string> names;
    for (const SelfTestStep& s : results) names.push_back(s.step);
    return names;
}

TEST_F(SelfTestScript, PassesEveryStepWritesTheFileAndLeavesNoTemporaryFiles) {
    start(true);
    settings::Theme mine;
    mine.name = "Mine";  // custom themes from before are not the step's business
    app->settings.custom_themes.push_back(mine);
    ASSERT_TRUE(run());

    ASSERT_EQ(names_of(results), kStepNames);
    for (const SelfTestStep& s : results) EXPECT_TRUE(s.passed) << s.step << ": " << s.detail;
    EXPECT_EQ(step("move").detail.substr(0, 57), "window moved by (40, 30) px and resized by (60, 40) px; c");
    EXPECT_EQ(step("sources").detail, R"(messages from ["Kick", "Twitch", "YouTube"] in one window)");
    EXPECT_EQ(step("highlight").detail,
              "mention and keyword coloured, plain message not: [false, true, true] (newest first); 2 words in the "
              "highlight colour");
    // The window is back where it was, and the settings the script borrowed are restored.
    EXPECT_EQ(window->rect, shell.rect);
    EXPECT_EQ(app->settings.hide_after, 8.0f);
    EXPECT_EQ(app->settings.highlight_words, std::vector<std::string>{});

    const auto file = nlohmann::json::parse(test::read_bytes(output), nullptr, false);
    ASSERT_FALSE(file.is_discarded());
    EXPECT_EQ(file["version"], 1);
    ASSERT_EQ(file["steps"].size(), 12u);
    EXPECT_EQ(file["steps"][11]["step"], "highlight");
    // Only the result file's folder is left in the temporary folder.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"out"});
}

TEST_F(SelfTestScript, WithoutAMainWindowOnlyMoveAndActFail) {
    start(false);
    ASSERT_TRUE(run());
    ASSERT_EQ(names_of(results), kStepNames);
    for (const SelfTestStep& s : results) {
        EXPECT_EQ(s.passed, s.step != "move" && s.step != "act") << s.step << ": " << s.detail;
    }
    EXPECT_TRUE(step("move").detail.starts_with("no overlay window; history can scroll ")) << step("move").detail;
    EXPECT_NE(step("act").detail.find("overlay on (channel taken, click-through, no focus, hint, no title bar) false"),
              std::string::npos);
}

TEST_F(SelfTestScript, FailsMoveWhenTheWindowStandsStillAndActWhenClicksDoNotPassThrough) {
    start(true);
    window->moves = false;
    window->honours_click_through = false;
    ASSERT_TRUE(run());
    EXPECT_FALSE(step("move").passed);
    EXPECT_TRUE(step("move").detail.starts_with("window moved by (0, 0) px and resized by (0, 0) px"))
        << step("move").detail;
    EXPECT_FALSE(step("act").passed);
    EXPECT_TRUE(step("settings").passed) << step("settings").detail;
}

TEST_F(SelfTestScript, ReportsAResultFileItCouldNotWrite) {
    start(true);
    fs::create_directories(output);  // a folder where the file should go
    EXPECT_FALSE(run());
    EXPECT_EQ(results.size(), 12u);
}

}  // namespace
}  // namespace vc::selftest
