#include "settings/settings.h"
#include "settings/settings_json.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace vc::settings {
namespace {

using namespace std::chrono_literals;

// Runs `operation` on a thread and tells whether it came back within five seconds. One that did not is stuck in an
// open of the pipe: opening the pipe's other end lets it go on, so that the test fails instead of hanging. A
// reader stuck in its open is given a writer that leaves at once (it reads the end of the file); a writer is given
// a reader that stays until the writer is done, so that it does not die of SIGPIPE.
bool returns_in_time(const std::function<void()>& operation, const std::filesystem::path& pipe, int other_end) {
    auto done = std::async(std::launch::async, operation);
    if (done.wait_for(5s) == std::future_status::ready) return true;
    const int fd = ::open(pipe.c_str(), other_end | O_NONBLOCK);
    if (other_end == O_WRONLY && fd >= 0) ::close(fd);
    done.wait();
    if (other_end == O_RDONLY && fd >= 0) ::close(fd);
    return false;
}

bool is_pipe(const std::filesystem::path& path) {
    return std::filesystem::symlink_status(path).type() == std::filesystem::file_type::fifo;
}

Settings sanitized_defaults() {
    Settings s = default_settings();
    s.sanitize();
    return s;
}

class SettingsSpecialFiles : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir_.path() / "settings.json"; }
    test::TempDir dir_;
};

TEST_F(SettingsSpecialFiles, APipeAtThePathGivesTheDefaultsAtOnceAndStaysAPipe) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    Settings loaded;
    ASSERT_TRUE(returns_in_time([&] { loaded = Settings::load(file()); }, file(), O_WRONLY));
    EXPECT_EQ(loaded, sanitized_defaults());
    EXPECT_TRUE(is_pipe(file()));

    bool saved = true;
    ASSERT_TRUE(returns_in_time([&] { saved = loaded.save(file()).has_value(); }, file(), O_RDONLY));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(is_pipe(file()));
    EXPECT_FALSE(std::filesystem::exists(temporary_settings_path(file())));
}

// A link to a device is how a user keeps the program from saving at all; it reads as nothing and stays.
TEST_F(SettingsSpecialFiles, ALinkToADeviceGivesTheDefaultsAndStaysALink) {
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(device);
        std::filesystem::remove(file());
        std::filesystem::create_symlink(device, file());
        EXPECT_EQ(Settings::load(file()), sanitized_defaults());
        EXPECT_FALSE(sanitized_defaults().save(file()));
        EXPECT_EQ(std::filesystem::read_symlink(file()), device);
    }
}

TEST_F(SettingsSpecialFiles, APipeAtTheTemporaryPathFailsTheSaveAtOnceAndKeepsTheFile) {
    Settings s = default_settings();
    ASSERT_TRUE(s.save(file()));
    const std::string before = settings_to_json_text(s);
    const auto tmp = temporary_settings_path(file());
    ASSERT_EQ(::mkfifo(tmp.c_str(), 0600), 0);

    s.font_size = 30.0f;
    bool saved = true;
    ASSERT_TRUE(returns_in_time([&] { saved = s.save(file()).has_value(); }, tmp, O_RDONLY));
    EXPECT_FALSE(saved);
    EXPECT_EQ(test::read_bytes(file()), before);
    EXPECT_TRUE(is_pipe(tmp));
}

}  // namespace
}  // namespace vc::settings
