// The POSIX side of the private files: what is refused, the modes, and that the held descriptor itself is started.
#include "platform/private_files.h"
#include "platform/single_instance.h"

#include "support/env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace vc::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Uses lstat so that a link would report its own mode and not its target's. The mask drops the
// file type but keeps the setuid, setgid and sticky bits, so a comparison with 0700 also fails
// when one of those is set.
mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// The file a started script writes once it is done; nothing when it did not come within five seconds.
std::optional<std::string> wait_for(const fs::path& path) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        // Reading as soon as the file exists is enough only because recording_script moves the
        // finished record into place with mv; a record written directly could be read half done.
        if (fs::exists(path)) return test::read_bytes(path);
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// A script that writes its arguments, one a line, after a tag; through a second name, so the record appears whole.
std::string recording_script(const fs::path& record, std::string_view tag) {
    const std::string out = record.string();
    // With the tag "held" and the one argument /SILENT the record is "held\n/SILENT\n". "$@" in
    // quotes keeps an argument with blanks on one line and shows an empty one as a blank line. The
    // record's path stands between single quotes, so it must not contain one.
    return "#!/bin/sh\n{ echo " + std::string(tag) + "; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + out +
           ".part' && mv '" + out + ".part' '" + out + "'\n";
}

void write_program(const fs::path& path, const std::string& text) {
    test::write_bytes(path, text);
    fs::permissions(path, fs::perms::owner_all);
}

std::string unique_name() { return "VESKORAChatLockTest" + std::to_string(std::random_device{}()); }

TEST(PrivateFolderPosix, IsMadeForTheOwnerAlone) {
    test::TempDir dir;
    // Neither "a" nor "b" exists yet, so the missing parent has to be made as well.
    const fs::path folder = dir.path() / "a" / "b";
    ASSERT_TRUE(make_private_folder(folder).has_value());
    EXPECT_EQ(mode_of(folder), 0700u);
    // An existing private folder is accepted as it is.
    ASSERT_TRUE(make_private_folder(folder.string() + "/").has_value());
}

TEST(PrivateFolderPosix, RefusesFoldersOthersCouldReach) {
    test::TempDir dir;
    const fs::path real = dir.path() / "real";
    fs::create_directory(real);
    // The target is private in itself, so the link cases can be refused only for being links.
    fs::permissions(real, fs::perms::owner_all);

    struct Case {
        const char* name;
        std::function<fs::path()> make;
    };
    // The functions run one by one in the loop below, not while the table is built. Their order
    // matters: the second case names the link that the first one creates.
    const Case cases[] = {
        {"link to a private folder",
         [&] {
             fs::create_directory_symlink(real, dir.path() / "link");
             return dir.path() / "link";
         }},
        // A trailing separator must not make the link be followed.
        {"link named with a trailing separator", [&] { return fs::path((dir.path() / "link").string() + "/"); }},
        {"writable by others",
         [&] {
             fs::create_directory(dir.path() / "open");
             // The mode is set in a separate step because the umask would take bits away from a
             // folder being created.
             fs::permissions(dir.path() / "open", fs::perms::all);
             return dir.path() / "open";
         }},
        {"writable by the group",
         [&] {
             fs::create_directory(dir.path() / "group");
             fs::permissions(dir.path() / "group", fs::perms::owner_all | fs::perms::group_write);
             return dir.path() / "group";
         }},
        // Owned by someone else, though no one but its owner may write it.
        {"another owner",
         [&] {
             // Only root may give a folder away. Other users are given "/" instead, which is not
             // theirs; root, who may own "/", makes a folder and hands it to the id 65534.
             if (::geteuid() != 0) return fs::path("/");
             fs::create_directory(dir.path() / "theirs");
             fs::permissions(dir.path() / "theirs", fs::perms::owner_all);
             EXPECT_EQ(::chown((dir.path() / "theirs").c_str(), 65534, 65534), 0);
             return dir.path() / "theirs";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = c.make();
        EXPECT_FALSE(make_private_folder(folder).has_value());
    }
    EXPECT_EQ(mode_of(dir.path() / "open"), 0777u);  // refused, not repaired behind the caller's back
}

TEST(PrivateFilesPosix, ANewFileIsTheOwnersProgram) {
    test::TempDir dir;
    const fs::path path = dir.path() / "setup";
    test::write_bytes(path, "earlier");
    // The file starts as 0640 with content in it, so the 0700 expected below shows that an earlier
    // file's mode does not survive the creation.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto file = NewFile::create(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(mode_of(path), 0700u);
}

TEST(PrivateFilesPosix, LinksAndPipesAtTheNameAreRefused) {
    test::TempDir dir;
    const fs::path target = dir.path() / "target";
    test::write_bytes(target, "keep me");
    fs::create_symlink(target, dir.path() / "link");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);

    for (const char* name : {"link", "pipe"}) {
        SCOPED_TRACE(name);
        // A plain open of a pipe with no one at the other end blocks, so code that did not guard
        // against pipes would hang here instead of returning an error.
        EXPECT_FALSE(NewFile::create(dir.path() / name).has_value());
        EXPECT_FALSE(HeldFile::open(dir.path() / name).has_value());
    }
    // Creating through the link would have emptied or replaced the target.
    EXPECT_EQ(test::read_bytes(target), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
}

TEST(PrivateFilesPosix, StartGivesTheScriptExactlyTheWords) {
    test::TempDir dir;
    const fs::path record = dir.path() / "record";
    write_program(dir.path() / "setup", recording_script(record, "held"));
    auto held = HeldFile::open(dir.path() / "setup");
    ASSERT_TRUE(held.has_value());

    // The blanks at both ends and the doubled one must not become empty arguments, which would
    // show up as blank lines in the record.
    ASSERT_TRUE(held->start(" /SILENT  /SUPPRESSMSGBOXES /CLOSEAPPLICATIONS /NORESTART /RESTARTAPP "));
    EXPECT_EQ(wait_for(record), "held\n/SILENT\n/SUPPRESSMSGBOXES\n/CLOSEAPPLICATIONS\n/NORESTART\n/RESTARTAPP\n");
}

TEST(PrivateFilesPosix, StartRunsTheHeldFileNotWhatWasPutAtItsName) {
    test::TempDir dir;
    const fs::path record = dir.path() / "record";
    const fs::path path = dir.path() / "setup";
    write_program(path, recording_script(record, "held"));
    auto held = HeldFile::open(path);
    ASSERT_TRUE(held.has_value());

    write_program(dir.path() / "other", recording_script(record, "swapped"));
    // The new script is written under another name and renamed over the old one, which gives the
    // name a new file and leaves the held one untouched. Writing to the path directly would change
    // the very file that is held, and the test would prove nothing.
    fs::rename(dir.path() / "other", path);
    ASSERT_TRUE(held->start("/SILENT"));
    EXPECT_EQ(wait_for(record), "held\n/SILENT\n");
}

TEST(PrivateFilesPosix, AFileThatMayNotRunDoesNotStart) {
    test::TempDir dir;
    const fs::path path = dir.path() / "setup";
    test::write_bytes(path, "#!/bin/sh\nexit 0\n");
    // Without an execute bit even root cannot run the file, so the result does not depend on the
    // user. Opening still succeeds; it is start() that has to report the failure to its caller.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    auto held = HeldFile::open(path);
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(held->start(""));
}

TEST(PrivateFilesPosix, AnInstallerRunsWhileItsLockIsHeld) {
    test::TempDir dir;
    // Puts the lock files into the temporary folder, where the test can look for them by name.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    const std::string name = unique_name();
    const fs::path lock = dir.path() / (name + ".lock");

    EXPECT_FALSE(installer_running(name));
    EXPECT_FALSE(fs::exists(lock));  // looking creates nothing

    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(installer_running(name));  // there, but no one holds it
    // flock locks belong to the open file description and not to the process, so a second open of
    // the same file meets this lock even from within this process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(installer_running(name));
    EXPECT_TRUE(installer_running(name));  // looking did not take the lock away
    ::close(fd);
    // Closing the only descriptor released the lock while the file stays on disk: the lock
    // decides, not the file's presence.
    EXPECT_FALSE(installer_running(name));

    // The same file as the single-instance claim's.
    const std::string claimed = unique_name();
    ASSERT_EQ(claim_single_instance(claimed), InstanceClaim::First);
    // The claim made just above is still held by this process, and a claim counts as a running
    // installer for whoever asks under that name.
    EXPECT_TRUE(installer_running(claimed));
}

TEST(PrivateFilesPosix, TempFolderIsTmpdirElseTmp) {
    // An empty TMPDIR is treated like an unset one, for which nullopt stands. The folder named is
    // returned as it is written.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"/var/tmp/mine", "/var/tmp/mine"}, {"", "/tmp"}, {std::nullopt, "/tmp"}};
    for (const auto& [tmpdir, expected] : cases) {
        SCOPED_TRACE(tmpdir.value_or("(unset)"));
        test::ScopedEnv env("TMPDIR", tmpdir);
        EXPECT_EQ(temp_folder(), fs::path(expected));
    }
}

}  // namespace
}  // namespace vc::platform
