// The real Windows program under wine and a virtual X server, started as a user would: screenshot mode with its
// sizes and failures, a normal start that shows its window and saves on a close request, and the single instance.
#include "platform/image_codec.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vc {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

fs::path program_path() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / L"veskora-chat.exe";
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<platform::RgbaImage> read_png(const fs::path& path) {
    const std::string bytes = read_bytes(path);
    return platform::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The program as a child process with APPDATA in a folder of the test's own; ended at the end of the test unless it
// ended by itself.
class Program {
public:
    Program(const std::wstring& args, const fs::path& app_data) {
        std::wstring line = L"\"" + program_path().wstring() + L"\" " + args;
        // The environment of the test with APPDATA replaced; CreateProcessW sorts nothing, so order does not matter.
        std::wstring block;
        for (const wchar_t* e = GetEnvironmentStringsW(); *e != 0; e += std::wcslen(e) + 1) {
            if (_wcsnicmp(e, L"APPDATA=", 8) != 0) block.append(e).push_back(L'\0');
        }
        block.append(L"APPDATA=" + app_data.wstring()).push_back(L'\0');
        block.push_back(L'\0');
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                                  block.data(), nullptr, &startup, &info_) != 0;
        if (started_) CloseHandle(info_.hThread);
    }
    ~Program() {
        if (!started_) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, 5000);
        }
        CloseHandle(info_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit code, or -1 when it did not end within the limit.
    int wait(std::chrono::milliseconds limit = 60s) {
        if (!started_ || WaitForSingleObject(info_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(info_.hProcess, &code);
        return static_cast<int>(code);
    }

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

// The program's main window, once it is visible.
HWND wait_for_main_window(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (HWND hwnd = FindWindowW(L"VESKORACHAT_MAIN", nullptr); hwnd != nullptr && IsWindowVisible(hwnd)) {
            return hwnd;
        }
        std::this_thread::sleep_for(100ms);
    }
    return nullptr;
}

class WineProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        dir_ = fs::path(temp) / ("veskora-e2e-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A screenshot run with these extra arguments; its picture, when it ended with 0 and wrote one.
    std::optional<platform::RgbaImage> screenshot(const fs::path& out, const std::wstring& extra = L"") {
        Program program(L"--screenshot \"" + out.wstring() + L"\"" + extra, dir_);
        if (program.wait() != 0) return std::nullopt;
        return read_png(out);
    }

    fs::path dir_;
};

TEST_F(WineProgramTest, ScreenshotIsTheLinuxBuildsPicture) {
    const auto image = screenshot(dir_ / L"shot.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 420u);
    EXPECT_EQ(image->height, 640u);
    EXPECT_FALSE(fs::exists(dir_ / L"VESKORA Chat")) << "test modes save nothing";

    // The Linux build's picture of the same run, when the runner made one.
    const char* linux_shot = std::getenv("VESKORA_LINUX_SCREENSHOT");
    if (linux_shot == nullptr) GTEST_SKIP() << "no Linux picture to compare with";
    const auto expected = read_png(fs::path(linux_shot));
    ASSERT_TRUE(expected) << linux_shot;
    ASSERT_EQ(expected->width, image->width);
    ASSERT_EQ(expected->height, image->height);
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < image->rgba.size(); ++i) {
        const int d = std::abs(int{image->rgba[i]} - int{expected->rgba[i]});
        differing += d != 0 ? 1 : 0;
        largest = std::max(largest, d);
    }
    EXPECT_EQ(differing, 0u) << "channels that differ; the largest difference is " << largest;
}

TEST_F(WineProgramTest, ScreenshotSizeAndFormatFollowTheCommandLine) {
    const auto image = screenshot(dir_ / L"small.png", L" --size 320x240");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320u);
    EXPECT_EQ(image->height, 240u);

    const fs::path jpg = dir_ / L"shot.jpg";
    Program refused(L"--screenshot \"" + jpg.wstring() + L"\"", dir_);
    EXPECT_EQ(refused.wait(), 1);
    EXPECT_FALSE(fs::exists(jpg));
}

TEST_F(WineProgramTest, NormalStartShowsItsWindowKeepsOneInstanceAndSavesOnClose) {
    Program first(L"", dir_);
    const HWND window = wait_for_main_window(30s);
    ASSERT_NE(window, nullptr) << "the main window, found by its class";

    const auto started = std::chrono::steady_clock::now();
    Program second(L"", dir_);
    EXPECT_EQ(second.wait(20s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "a second instance ends at once";
    EXPECT_EQ(first.wait(0ms), -1) << "the first instance keeps running";

    RECT rect{};
    GetWindowRect(window, &rect);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(first.wait(30s), 0) << "a close request ends the program";
    const std::string saved = read_bytes(dir_ / L"VESKORA Chat" / L"settings.json");
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("\"win_w\": " + std::to_string(rect.right - rect.left)), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"win_h\": " + std::to_string(rect.bottom - rect.top)), std::string::npos) << saved;
}

}  // namespace
}  // namespace vc
