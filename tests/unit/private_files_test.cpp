/*
 * Exercises file handling against real files in a temporary directory, so each test starts from an
 * empty place on disk. Data goes one way: a folder is made, bytes go in through a NewFile, the
 * file is closed, and the same path is opened as a HeldFile and drained until it reports its end.
 * The remaining tests cover refusals: handles emptied by a move, paths that are missing or of the
 * wrong kind, and two system queries that must answer no.
 */
#include "platform/private_files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vc::platform {
namespace {

namespace fs = std::filesystem;

// The second term keeps the bytes from repeating every 256 positions, since i * 7 alone does: byte
// 0 is 0, while byte 256 is 1792 + 1, which wraps to 1. A block lost or read twice therefore
// changes the result.
std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// Everything the held file gives, read in small pieces until it says the end.
std::vector<std::uint8_t> read_all(HeldFile& file) {
    std::vector<std::uint8_t> all;
    std::uint8_t buffer[4096];
    for (;;) {
        auto n = file.read(buffer);
        EXPECT_TRUE(n.has_value());
        // A failed read has to end the loop as well as a zero count. The failure is only recorded
        // above, because a fatal assertion cannot be used in a function that returns a value.
        if (!n || *n == 0) return all;
        all.insert(all.end(), buffer, buffer + *n);
    }
}

TEST(PrivateFiles, WrittenBytesReadBackThroughTheHeldFile) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "updates" / "nested";
    ASSERT_TRUE(make_private_folder(folder).has_value());
    ASSERT_TRUE(make_private_folder(folder).has_value());  // there already: fine

    const fs::path path = folder / "setup.exe";
    test::write_bytes(path, std::string(500'000, 'x'));  // a longer earlier download, truncated by the new one
    const auto first = pattern(70'000);
    // Together the two writes make 200,001 bytes, fewer than the 500,000 already there, so
    // leftover old content would make the final comparison fail.
    const auto second = pattern(130'001);
    {
        auto file = NewFile::create(path);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(file->write(first).has_value());
        ASSERT_TRUE(file->write(second).has_value());
        ASSERT_TRUE(file->close().has_value());
        EXPECT_FALSE(file->close().has_value());  // closed once only
    }

    auto held = HeldFile::open(path);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->path(), path);
    std::vector<std::uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(read_all(*held), expected);
}

TEST(PrivateFiles, MovesLeaveTheSourceEmpty) {
    test::TempDir dir;
    auto made = NewFile::create(dir.path() / "a");
    ASSERT_TRUE(made.has_value());
    NewFile file = std::move(*made);
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_FALSE(made->write(bytes).has_value());
    ASSERT_TRUE(file.write(bytes).has_value());
    auto other = NewFile::create(dir.path() / "b");
    ASSERT_TRUE(other.has_value());
    *other = std::move(file);
    // The assignment hands the handle for "a" to other in place of the one for "b", so closing
    // other finishes "a", which is the file opened next.
    EXPECT_FALSE(file.close().has_value());
    ASSERT_TRUE(other->close().has_value());

    auto opened = HeldFile::open(dir.path() / "a");
    ASSERT_TRUE(opened.has_value());
    HeldFile held = std::move(*opened);
    std::uint8_t buffer[8];
    EXPECT_FALSE(opened->read(buffer).has_value());
    EXPECT_FALSE(opened->start(""));
    EXPECT_EQ(read_all(held), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(PrivateFiles, OnlyAnExistingPlainFileIsHeld) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "folder");
    for (const char* name : {"missing", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(HeldFile::open(dir.path() / name).has_value());
    }
}

TEST(PrivateFiles, AFileWhereTheFolderShouldBeIsRefused) {
    test::TempDir dir;
    test::write_bytes(dir.path() / "file", "x");
    EXPECT_FALSE(make_private_folder(dir.path() / "file").has_value());
    // The second path has the plain file as its parent, so the folder cannot be created below it
    // either.
    EXPECT_FALSE(make_private_folder(dir.path() / "file" / "below").has_value());
}

TEST(PrivateFiles, NothingRunsAndNothingShutsDown) {
    // The random suffix keeps the name from matching anything that happens to run on the test
    // machine.
    EXPECT_FALSE(installer_running("VESKORAChatInstallerTest" + std::to_string(std::random_device{}())));
    EXPECT_FALSE(system_shutting_down());
}

}  // namespace
}  // namespace vc::platform
