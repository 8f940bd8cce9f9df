// The real program under a virtual X server: screenshot mode, its sizes and failures, and the single instance.
#include "platform/image_codec.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace vc {
namespace {

// The program's exit code, or -1 when it did not end within the time-out (it is killed then).
class Program {
public:
    explicit Program(std::vector<std::string> args, std::vector<std::string> env = {}) {
        std::vector<std::string> full{VESKORA_PROGRAM};
        full.insert(full.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : full) argv.push_back(a.data());
        argv.push_back(nullptr);
        env_ = std::move(env);
        std::vector<char*> envp;
        for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
        for (auto& e : env_) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    }
    ~Program() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    int wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool done_ = false;
    std::vector<std::string> env_;
};

std::optional<platform::RgbaImage> read_png(const std::filesystem::path& path) {
    const std::string bytes = test::read_bytes(path);
    return platform::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

class ProgramTest : public ::testing::Test {
protected:
    // Test runs must not touch the user's settings or lock.
    std::vector<std::string> isolated_env() const {
        return {"APPDATA=" + dir_.path().string(), "XDG_RUNTIME_DIR=" + dir_.path().string()};
    }
    test::TempDir dir_;
};

TEST_F(ProgramTest, ScreenshotModeWritesTheWindowAsAnRgbaPng) {
    const auto out = dir_.path() / "out" / "s.png";
    Program program({"--screenshot", out.string()}, isolated_env());
    ASSERT_EQ(program.wait(), 0);
    const std::string bytes = test::read_bytes(out);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 6) << "colour type RGBA";
    const auto image = read_png(out);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 420u);
    EXPECT_EQ(image->height, 640u);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "VESKORA Chat")) << "test modes save nothing";
}

TEST_F(ProgramTest, ScreenshotSizeAndFormatFollowTheCommandLine) {
    const auto small = dir_.path() / "small.png";
    Program sized({"--screenshot", small.string(), "--size", "320x240"}, isolated_env());
    ASSERT_EQ(sized.wait(), 0);
    const auto image = read_png(small);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320u);
    EXPECT_EQ(image->height, 240u);

    const auto jpg = dir_.path() / "shot.jpg";
    Program refused({"--screenshot", jpg.string()}, isolated_env());
    EXPECT_EQ(refused.wait(), 1);
    EXPECT_FALSE(std::filesystem::exists(jpg));
}

TEST_F(ProgramTest, SecondNormalInstanceEndsAtOnce) {
    Program first({}, isolated_env());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto started = std::chrono::steady_clock::now();
    Program second({}, isolated_env());
    EXPECT_EQ(second.wait(std::chrono::seconds(10)), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(first.wait(std::chrono::seconds(0)), -1) << "the first instance keeps running";
}

}  // namespace
}  // namespace vc
