// The self-test mode of the real program under a virtual X server: every step passes against the real window, and
// a run whose verdicts cannot be handed over does not pass for a good one.
#include "support/linux/program.h"
#include "support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vc {
namespace {

namespace fs = std::filesystem;

class SelfTestMode : public ::testing::Test {
protected:
    // Settings, lock and temporary files all stay inside the test's folder.
    std::vector<std::string> isolated_env() const {
        const std::string d = dir_.path().string();
        return {"APPDATA=" + d, "XDG_RUNTIME_DIR=" + d, "TMPDIR=" + d, "LANG=C"};
    }
    test::TempDir dir_;
};

TEST_F(SelfTestMode, PassesEveryStepAndLeavesNoTemporaryFiles) {
    const fs::path out = dir_.path() / "results" / "self-test.json";
    test::Program program(VESKORA_PROGRAM, {"--self-test", out.string()}, isolated_env());
    ASSERT_EQ(program.wait(std::chrono::seconds(120)), 0);

    const auto file = nlohmann::json::parse(test::read_bytes(out), nullptr, false);
    ASSERT_TRUE(file.is_object()) << "no readable result file";
    EXPECT_EQ(file["version"], 1);
    const std::vector<std::string> expected{"hud",  "move", "act",   "settings", "about",   "whatsnew",
                                            "fade", "save", "theme", "language", "sources", "highlight"};
    std::vector<std::string> names;
    for (const auto& step : file["steps"]) {
        names.push_back(step["step"].get<std::string>());
        EXPECT_EQ(step["passed"], true) << step["step"] << ": " << step["detail"];
    }
    EXPECT_EQ(names, expected);

    // The temporary settings and theme files went with their folder, and nothing was saved as real settings.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("veskora-chat-selftest")) << name << " left behind";
        EXPECT_NE(name, "VESKORA Chat") << "settings saved";
    }
}

TEST_F(SelfTestMode, ExitsWithOneWhenTheResultFileCannotBeWritten) {
    const fs::path taken = dir_.path() / "taken";
    fs::create_directories(taken);  // a folder where the file should go
    test::Program program(VESKORA_PROGRAM, {"--self-test", taken.string()}, isolated_env());
    EXPECT_EQ(program.wait(std::chrono::seconds(120)), 1);
}

}  // namespace
}  // namespace vc
