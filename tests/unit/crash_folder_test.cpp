// The crash folder: a report written there, the retention at a start, and the start offering the newest unseen
// report in the Crash dialog.
#include "crash/channel_scrub.h"
#include "crash/crash_folder.h"

#include "app/app.h"
#include "app/crash_startup.h"
#include "platform/os.h"
#include "support/env.h"
#include "support/temp_dir.h"
#include "texts/version.h"
#include "update/check_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vc::crash {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kDay = 86'400;

// Sorted because a directory iterator promises no order. Folders are listed as well as files,
// which the retention test relies on.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(platform::path_to_utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Points APPDATA at a temporary folder, so the crash folder the code computes lies inside it. The
// channel names are set process-wide and would outlive a test, so the destructor clears them.
class CrashFolder : public ::testing::Test {
protected:
    ~CrashFolder() override { set_crash_channel_names({}); }

    fs::path reports() const { return root_.path() / "VESKORA Chat" / "crash"; }
    fs::path add_report(std::uint64_t stamp) const { return add_named(crash_file_name(stamp)); }
    fs::path add_named(const std::string& name) const {
        fs::create_directories(reports());
        const fs::path path = reports() / platform::path_from_utf8(name);
        test::write_bytes(path, "report");
        return path;
    }

    // Declared before appdata_, whose value is built from its path: members are initialised in
    // this order and destroyed in reverse.
    test::TempDir root_;
    test::ScopedEnv appdata_{"APPDATA", platform::path_to_utf8(root_.path())};
    test::ScopedEnv profile_{"USERPROFILE", "C:\\Users\\Mira"};
};

TEST_F(CrashFolder, WriteScrubsAndReplacesTheReportOfTheSameSecond) {
    EXPECT_EQ(crash_dir(), reports());
    set_crash_channel_names({"Streamer"});
    write_crash_report(Failure{"erst", "a.cpp", 1, "main", "bt"}, 1766000000);
    // Same stamp, so the same file name, and the second report replaces the first. Its lower-case
    // profile path and upper-case channel name show that scrubbing ignores case; the empty thread
    // name leaves "()".
    write_crash_report(Failure{"c:\\users\\mira\\x STREAMER", "b.cpp", 2, "", "bt"}, 1766000000);

    ASSERT_EQ(names_in(reports()), std::vector<std::string>{"crash-1766000000.txt"});
    const std::string expected = "VESKORA Chat " + std::string(texts::kProgramVersion) + "\nBuild " +
                                 std::string(texts::kBuildNumber) + "\nWindows " + texts::windows_version() +
                                 "\nZeit (UTC, Unix): 1766000000\n\nFehler:\n<USER>\\x <KANAL>\nb.cpp:2 ()\n\nbt\n";
    EXPECT_EQ(test::read_bytes(reports() / "crash-1766000000.txt"), expected);
}

TEST_F(CrashFolder, WriteIntoAnUnusableFolderLosesTheReportQuietly) {
    // A plain file takes the place of the parent folder, so the crash folder cannot be created.
    // The write must return without throwing.
    test::write_bytes(root_.path() / "VESKORA Chat", "a file where the folder should be");
    write_crash_report(Failure{"x", "a.cpp", 1, "main", "bt"}, 5);
    EXPECT_FALSE(fs::exists(reports()));
}

TEST_F(CrashFolder, RetentionDeletesOnlyReportsOlderThanThirtyDays) {
    constexpr std::uint64_t now = 1'800'000'000;
    add_report(now - 31 * kDay);
    // The limit itself is kept: a report one second past the retention goes, the one exactly at it
    // stays.
    add_report(now - kReportRetentionSeconds - 1);
    const fs::path edge = add_report(now - kReportRetentionSeconds);
    // A stamp ahead of the clock must count as young; in unsigned arithmetic, now minus this stamp
    // would wrap to a huge age.
    const fs::path future = add_report(now + 100);
    for (const char* name : {"crash-.txt", "crash-12a.txt", "Crash-12.TXT"}) add_named(name);
    // A folder with a valid and very old report name; only files may be deleted, so it stays.
    fs::create_directories(reports() / "crash-5.txt");

    remove_old_reports(reports(), 0);  // a clock before 1970 deletes nothing
    // Four reports, three names that carry no valid stamp, and one folder.
    EXPECT_EQ(names_in(reports()).size(), 8u);

    remove_old_reports(reports(), now);
    std::vector<std::string> kept{"Crash-12.TXT", "crash-.txt", "crash-12a.txt", "crash-5.txt",
                                  platform::path_to_utf8(future.filename()), platform::path_to_utf8(edge.filename())};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names_in(reports()), kept);
    remove_old_reports(root_.path() / "missing", now);
}

TEST_F(CrashFolder, NewestUnseenIsTheGreatestStampAboveSeen) {
    add_report(5);
    // Added between 5 and 7, so neither the first nor the last report created is the right answer.
    const fs::path nine = add_report(9);
    add_report(7);
    fs::create_directories(reports() / "crash-20.txt");  // not a file, never offered

    const auto newest = newest_unseen_report(reports(), 0);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->path, nine);
    EXPECT_EQ(newest->stamp, 9u);
    EXPECT_EQ(newest_unseen_report(reports(), 6)->stamp, 9u);
    // The stamp must be strictly above the seen one, otherwise a report already offered would come
    // up again.
    EXPECT_FALSE(newest_unseen_report(reports(), 9));
    EXPECT_FALSE(newest_unseen_report(root_.path() / "missing", 0));
}

TEST_F(CrashFolder, StartDeletesOldReportsAndOffersTheNewestOnce) {
    // The start takes no time from its caller, so the stamps are relative to the real clock. Ages
    // of 31, 12 and 10 days stay a day or more away from the 30-day limit, so the test's own
    // running time cannot tip them.
    const std::uint64_t now = update::unix_seconds(std::chrono::system_clock::now());
    const fs::path old = add_report(now - 31 * kDay);
    const fs::path recent = add_report(now - 10 * kDay);
    const fs::path older_unseen = add_report(now - 12 * kDay);

    app::App app;
    // A dialog already waiting must stay, with the crash dialog queued behind it.
    app.dialogs.push_back(panel::AllUsers{});
    app::run_crash_startup(app);

    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(older_unseen));
    ASSERT_EQ(app.dialogs.size(), 2u);
    const auto* crash = std::get_if<panel::Crash>(&app.dialogs.back());
    ASSERT_NE(crash, nullptr);
    EXPECT_EQ(crash->report, recent);
    EXPECT_EQ(app.settings.crash_seen, now - 10 * kDay);
    EXPECT_TRUE(app.settings_dirty);

    // The next start: crash_seen has moved past the older unseen report too.
    app::App next;
    // Only crash_seen carries over, as if the settings had been saved and loaded.
    next.settings.crash_seen = app.settings.crash_seen;
    app::run_crash_startup(next);
    EXPECT_TRUE(next.dialogs.empty());
    EXPECT_EQ(next.settings.crash_seen, now - 10 * kDay);
    EXPECT_FALSE(next.settings_dirty);
}

}  // namespace
}  // namespace vc::crash
