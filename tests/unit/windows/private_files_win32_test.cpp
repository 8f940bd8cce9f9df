// The Win32 side of the private files: a held file can be neither written, renamed nor deleted, yet it starts; and
// an installer is seen by its named mutex.
#include "platform/private_files.h"
#include "platform/shell_execute.h"
#include "platform/windows/wide.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <thread>

namespace vc::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool can_write(const fs::path& path) { return std::ofstream(path, std::ios::binary | std::ios::app).is_open(); }

TEST(PrivateFilesWin32, AHeldFileCannotBeWrittenRenamedOrDeleted) {
    test::TempDir dir;
    const fs::path path = dir.path() / "setup.exe";
    test::write_bytes(path, "the checked bytes");
    {
        auto held = HeldFile::open(path);
        ASSERT_TRUE(held.has_value());
        EXPECT_FALSE(can_write(path));
        std::error_code ec;
        fs::rename(path, dir.path() / "moved.exe", ec);
        EXPECT_TRUE(ec);
        EXPECT_FALSE(fs::remove(path, ec));
        EXPECT_TRUE(fs::exists(path));
        // Another reader is fine: it can change nothing.
        EXPECT_TRUE(HeldFile::open(path).has_value());
    }
    // Once let go, all of it may be done again.
    EXPECT_TRUE(can_write(path));
    std::error_code ec;
    fs::rename(path, dir.path() / "moved.exe", ec);
    EXPECT_FALSE(ec);
    EXPECT_TRUE(fs::remove(dir.path() / "moved.exe", ec));
}

TEST(PrivateFilesWin32, AFileBeingWrittenCannotBeHeld) {
    test::TempDir dir;
    auto file = NewFile::create(dir.path() / "setup.exe");
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(HeldFile::open(dir.path() / "setup.exe").has_value());
    ASSERT_TRUE(file->close().has_value());
    EXPECT_TRUE(HeldFile::open(dir.path() / "setup.exe").has_value());
}

TEST(PrivateFilesWin32, AHeldProgramStarts) {
    const auto self = program_file_path();
    ASSERT_TRUE(self.has_value());
    test::TempDir dir;
    const fs::path copy = dir.path() / "setup.exe";
    fs::copy_file(self->parent_path() / "curl_stand_in.exe", copy);
    {
        auto held = HeldFile::open(copy);
        ASSERT_TRUE(held.has_value());
        EXPECT_TRUE(held->start("--exit=0 --sleep=10"));
    }
    // The copy goes with the folder once the program has ended.
    std::error_code ec;
    for (int i = 0; i < 250 && !fs::remove(copy, ec); ++i) std::this_thread::sleep_for(20ms);
}

TEST(PrivateFilesWin32, AnInstallerRunsWhileItsMutexExists) {
    const std::string name = "VESKORAChatInstallerTest" + std::to_string(std::random_device{}());
    EXPECT_FALSE(installer_running(name));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, win::widen(name).c_str());
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(installer_running(name));
    EXPECT_TRUE(installer_running(name));
    CloseHandle(mutex);
    EXPECT_FALSE(installer_running(name));
}

TEST(PrivateFilesWin32, TempFolderIsTheUsersOwn) {
    const fs::path folder = temp_folder();
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(make_private_folder(folder / "veskora-private-test").has_value());
    fs::remove(folder / "veskora-private-test");
}

}  // namespace
}  // namespace vc::platform
