/*
 * Tests the folder that holds a downloaded installer: the file names used there, what cleaning
 * deletes, and when a file passes as the installer of a release. The cleaning and verifying tests
 * each fill a temporary directory of their own, call the function on real files and then look at
 * the disk or the result. Cleaning goes by name and kind of entry, while verifying goes by length
 * and SHA-256 digest and ignores what the file is called.
 */
#include "platform/crypto.h"
#include "support/temp_dir.h"
#include "update/hex.h"
#include "update/installer_check.h"
#include "update/update_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace vc::update {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Opening through the error_code overload makes a folder that can't be opened give an empty set
// instead of an exception. Being a set, the result doesn't depend on the order in which the
// directory lists its entries.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
    return names;
}

std::string digest_of(std::string_view bytes) {
    return hex_encode(platform::sha256({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
}

TEST(UpdateFolder, FileNamesCarryTheVersion) {
    EXPECT_EQ(installer_file_name("1.4.0"), "VESKORA-Chat-Setup-1.4.0.exe");
    EXPECT_EQ(partial_file_name("1.4.0"), "VESKORA-Chat-Setup-1.4.0.part");
    EXPECT_EQ(default_update_folder().filename(), fs::path("VESKORA Chat Update"));
}

// The names match by their beginning and without regard to case, so "Pending.JSON.bak" goes while
// "my pending.json" stays. A folder stays even when its name matches.
TEST(UpdateFolder, CleanDeletesInstallerAndPendingFilesOnly) {
    const TempDir dir;
    struct Entry {
        const char* name;
        bool folder;
        bool deleted;
    };
    const Entry entries[] = {
        {"VESKORA-Chat-Setup-1.2.0.exe", false, true},
        {"veskora-chat-setup-1.4.0.part", false, true},
        {"Pending.JSON.bak", false, true},
        {"pending.json", false, true},
        {"pending.json.sig", false, true},
        {"pending.json.d", true, false},
        {"VESKORA-Chat-Setup-old", true, false},
        {"notes.txt", false, false},
        {"VESKORA-Chat-Setup", false, false},  // the prefix without its dash
        {"my pending.json", false, false},
    };
    for (const auto& e : entries) {
        if (e.folder) {
            fs::create_directory(dir.path() / e.name);
            // The file inside lets the test see that a matching folder keeps its contents as well,
            // which a recursive delete would take away.
            test::write_bytes(dir.path() / e.name / "inside.txt", "x");
        } else {
            test::write_bytes(dir.path() / e.name, "x");
        }
    }

    clean_update_folder(dir.path());

    for (const auto& e : entries) EXPECT_EQ(fs::exists(dir.path() / e.name), !e.deleted) << e.name;
    EXPECT_TRUE(fs::exists(dir.path() / "pending.json.d" / "inside.txt"));
}

TEST(UpdateFolder, CleanLeavesNamesThatAreNotUnicode) {
    const TempDir dir;
#ifdef _WIN32
    // A lone high surrogate is possible in a Windows file name but has no valid UTF-8 form. The
    // byte 0xFF in the other branch never occurs in UTF-8 either. Both names carry the installer
    // prefix, so a cleaner that matched raw characters would delete them.
    const fs::path odd = dir.path() / fs::path(std::wstring(L"VESKORA-Chat-Setup-\xD800.exe"));
#else
    const fs::path odd = dir.path() / fs::path(std::string("VESKORA-Chat-Setup-\xFF.exe"));
#endif
    test::write_bytes(odd, "x");
    if (!fs::exists(odd)) GTEST_SKIP() << "the file system refuses such a name";
    test::write_bytes(dir.path() / "pending.json", "x");

    clean_update_folder(dir.path());

    EXPECT_TRUE(fs::exists(odd));
    EXPECT_FALSE(fs::exists(dir.path() / "pending.json")) << "the odd name does not stop the walk";
}

#ifndef _WIN32
// Both links have names that cleaning would delete if they were regular files. The checks use
// symlink_status because it looks at the link itself, where fs::exists would follow it to the
// target.
TEST(UpdateFolder, CleanLeavesSymbolicLinksAndWhatTheyPointAt) {
    const TempDir dir;
    const fs::path folder = dir.path() / "update";
    fs::create_directory(folder);
    test::write_bytes(dir.path() / "outside.exe", "keep");
    fs::create_symlink(dir.path() / "outside.exe", folder / "VESKORA-Chat-Setup-1.2.0.exe");
    fs::create_symlink(dir.path() / "outside.exe", folder / "pending.json");

    clean_update_folder(folder);

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "VESKORA-Chat-Setup-1.2.0.exe")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "pending.json")));
    EXPECT_EQ(test::read_bytes(dir.path() / "outside.exe"), "keep");
}
#endif

TEST(UpdateFolder, CleanOfAMissingFolderIsHarmless) {
    const TempDir dir;
    clean_update_folder(dir.path() / "missing");
    test::write_bytes(dir.path() / "pending.json", "x");
    // As an entry of the folder this name would be deleted. Passed as the folder itself, the file
    // has to survive.
    clean_update_folder(dir.path() / "pending.json");  // a file where the folder should be
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"pending.json"});
}

// More than two reading pieces, and not a multiple of one.
std::string installer_bytes() {
    std::string bytes(150'001, '\0');
    // Keeps bits 24 to 31 of the product, so i = 0, 1, 2 give 0x00, 0x9E, 0x3C. Such varied
    // content makes a piece that is dropped, repeated or read out of order change the digest,
    // which a file of equal bytes would hide.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
    return bytes;
}

TEST(InstallerCheck, NeedsTheExactSizeAndDigest) {
    const TempDir dir;
    const std::string bytes = installer_bytes();
    const std::string digest = digest_of(bytes);
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    const std::string shorter = bytes.substr(0, bytes.size() - 1);
    // The row for this content uses the digest of the bytes without the "x". Hashing just the
    // expected number of bytes would therefore match, and the extra byte has to be noticed by
    // length.
    const std::string longer = bytes + "x";

    struct Case {
        const char* what;
        std::string content;   // empty: no file at all
        std::uint64_t size;
        std::string sha256;
        bool valid;
    };
    const Case cases[] = {
        {"exact size and digest", bytes, bytes.size(), digest, true},
        {"digest in upper case", bytes, bytes.size(), upper, true},
        // The digests of what is there, so only the length can tell.
        {"one byte short", shorter, bytes.size(), digest_of(shorter), false},
        {"one byte long", longer, bytes.size(), digest, false},
        {"wrong digest", bytes, bytes.size(), digest_of(longer), false},
        {"missing file", "", bytes.size(), digest, false},
    };
    for (const auto& c : cases) {
        const fs::path path = dir.path() / "VESKORA-Chat-Setup-1.4.0.exe";
        std::error_code ignored;
        // The rows share one path. Without this removal the "missing file" row would find the
        // correct bytes left by the row before it, and since it expects their size and digest, the
        // check would succeed.
        fs::remove(path, ignored);
        if (!c.content.empty()) test::write_bytes(path, c.content);
        Release release;
        release.size = c.size;
        release.sha256 = c.sha256;
        EXPECT_EQ(verify_installer_file(path, release), c.valid) << c.what;
    }
}

// The path exists and the release has a well-formed size and digest, so the refusal has to come
// from the path not being a regular file or from failing to read it.
TEST(InstallerCheck, AFolderIsNoInstaller) {
    const TempDir dir;
    Release release;
    release.size = 1;
    release.sha256 = digest_of("x");
    EXPECT_FALSE(verify_installer_file(dir.path(), release));
}

}  // namespace
}  // namespace vc::update
