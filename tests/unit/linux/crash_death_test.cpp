// Real fatal errors, each in a child process (this test binary started again for one case): the report the hook
// leaves, how the process ends, and the next start offering the report. Also that reports never follow links.
#include "crash/channel_scrub.h"
#include "crash/crash_folder.h"
#include "crash/crash_hook.h"

#include "app/app.h"
#include "app/crash_startup.h"
#include "platform/os.h"
#include "support/env.h"
#include "support/temp_dir.h"
#include "texts/version.h"
#include "update/check_day.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <source_location>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace vc::crash {
namespace {

namespace fs = std::filesystem;

// Carries the case name from run_child to the child test; without it that test skips itself.
constexpr std::string_view kCaseVariable = "VESKORA_TEST_CRASH_CASE";
// Taken once at a fixed place, so the parent can predict the file and line in the report: the
// child is the same binary and has the same value.
constexpr std::source_location kFatalPlace = std::source_location::current();

// Ends the process in one way per case. The name "abort" has no branch of its own and reaches the
// last line, as would an unknown name.
[[noreturn]] void fail(std::string_view which) {
    if (which == "fatal") fatal_error("Zustand unmöglich in C:\\Users\\Mira\\x bei Streamer", kFatalPlace);
    // An exception that leaves a thread's function ends the program through std::terminate, so the
    // join does not return.
    if (which == "worker_exception") std::thread([] { throw std::runtime_error("kaputt"); }).join();
    if (which == "non_text") throw 42;
    if (which == "segv") {
        // The pointer itself is volatile, so the compiler has to load it and cannot reason from
        // the null value that the write below is impossible.
        int* volatile nowhere = nullptr;
        *nowhere = 1;
    }
    std::abort();
}

// The child's side: only runs when a CrashDeath test starts this binary for it.
TEST(CrashDeathChild, FailsAsAsked) {
    const auto which = platform::env_var(kCaseVariable);
    if (!which) GTEST_SKIP() << "started by the CrashDeath tests in a process of its own";
    // Keeps these intended crashes from leaving core files behind.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // Names and hook must be in place before the failure; the name given here is what the report
    // shows as <KANAL>.
    set_crash_channel_names({"Streamer"});
    install_crash_hook();
    fail(*which);
}

// The wait status of this binary run for one case, with APPDATA in `appdata`.
int run_child(const std::string& which, const fs::path& appdata) {
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    // The filter limits the child to its one test. Without the second flag GoogleTest would catch
    // the thrown 42 itself, and the process would not die of it.
    std::vector<std::string> args{exe, "--gtest_filter=CrashDeathChild.FailsAsAsked", "--gtest_catch_exceptions=0"};
    std::vector<std::string> env{std::string(kCaseVariable) + "=" + which, "APPDATA=" + appdata.string(),
                                 "USERPROFILE=C:\\Users\\Mira"};
    // The two variables set above are left out of the copy, as a name appearing twice would make
    // it unclear which value a lookup finds.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("APPDATA=") && !entry.starts_with("USERPROFILE=")) env.emplace_back(entry);
    }
    // The arrays hold pointers into the strings of args and env, so neither list may change from
    // here until the spawn. Both must end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A status of -1 does not count as ended by a signal, so a child that never started fails the
    // caller's check.
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A missing or unreadable directory gives an empty list instead of an exception, so the caller's
// count of reports fails with a clear message.
std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        files.push_back(it->path());
    }
    return files;
}

TEST(CrashDeath, FatalErrorLeavesAReportThatTheNextStartOffers) {
    struct Case {
        std::string which;
        int signal;
        std::string error_lines;  // message and location (thread)
    };
    // The profile folder comes from the USERPROFILE given to the child, so C:\Users\Mira turns
    // into <USER>. Only the fatal_error case knows its place; the others show "?:0", and the
    // worker has no thread name between the parentheses.
    const std::vector<Case> cases{
        {"fatal", SIGABRT,
         "Zustand unmöglich in <USER>\\x bei <KANAL>\n" + std::string(kFatalPlace.file_name()) + ":" +
             std::to_string(kFatalPlace.line()) + " (main)"},
        {"worker_exception", SIGABRT, "kaputt\n?:0 ()"},
        {"non_text", SIGABRT, "unbekannter Fehler\n?:0 (main)"},
        {"segv", SIGSEGV, "SIGSEGV\n?:0 (main)"},
        {"abort", SIGABRT, "SIGABRT\n?:0 (main)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        const test::TempDir appdata;
        // The two times enclose the child's life, and the stamp in the report's file name must lie
        // between them.
        const std::uint64_t before = update::unix_seconds(std::chrono::system_clock::now());
        const int status = run_child(c.which, appdata.path());
        const std::uint64_t after = update::unix_seconds(std::chrono::system_clock::now());
        // The hook may write its report but must still let the process die by the original signal:
        // SIGSEGV stays SIGSEGV and does not turn into an abort.
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const fs::path dir = appdata.path() / "VESKORA Chat" / "crash";
        const std::vector<fs::path> reports = files_in(dir);
        ASSERT_EQ(reports.size(), 1u);
        const auto stamp = crash_file_stamp(reports[0].filename().string());
        ASSERT_TRUE(stamp);
        EXPECT_GE(*stamp, before);
        EXPECT_LE(*stamp, after);
        // Built with the stamp from the file name, so the time inside the report has to be the
        // same one.
        const std::string head = "VESKORA Chat " + std::string(texts::kProgramVersion) + "\nBuild " +
                                 std::string(texts::kBuildNumber) + "\nWindows " + texts::windows_version() +
                                 "\nZeit (UTC, Unix): " + std::to_string(*stamp) + "\n\nFehler:\n" + c.error_lines +
                                 "\n\n";
        const std::string report = test::read_bytes(reports[0]);
        ASSERT_TRUE(report.starts_with(head)) << report;
        EXPECT_GT(report.size(), head.size() + 1) << "a backtrace follows";
        EXPECT_TRUE(report.ends_with("\n"));

        // Points this process at the child's folder, so the start-up code finds the report as the
        // next start would.
        const test::ScopedEnv env{"APPDATA", appdata.path().string()};
        app::App app;
        app::run_crash_startup(app);
        ASSERT_EQ(app.dialogs.size(), 1u);
        const auto* crash = std::get_if<panel::Crash>(&app.dialogs.front());
        ASSERT_NE(crash, nullptr);
        EXPECT_EQ(crash->report, reports[0]);
        // The stamp is remembered as seen, in addition to the dialog being queued.
        EXPECT_EQ(app.settings.crash_seen, *stamp);
    }
}

TEST(CrashFolderLinks, ReportsNeverFollowOrDeleteALink) {
    const test::TempDir root;
    const test::ScopedEnv env{"APPDATA", root.path().string()};
    const fs::path dir = crash_dir();
    fs::create_directories(dir);
    const fs::path victim = root.path() / "victim.txt";
    test::write_bytes(victim, "keep me");
    // The links occupy the exact names that reports with stamps 5 and 6 would have.
    fs::create_symlink(victim, dir / crash_file_name(5));
    fs::create_symlink(victim, dir / crash_file_name(6));

    // Writing to stamp 5 would overwrite the victim if the link were followed.
    write_crash_report(Failure{"x", "a.cpp", 1, "main", "bt"}, 5);
    // The time given is 31 days of 86400 seconds after stamp 6, so both entries are old by their
    // names, yet being links they have to stay.
    remove_old_reports(dir, 6 + 31 * 86'400);

    EXPECT_EQ(test::read_bytes(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir / crash_file_name(5)));
    EXPECT_TRUE(fs::is_symlink(dir / crash_file_name(6)));
    // Both stamps are above 0, so only their being links keeps them from being offered.
    EXPECT_FALSE(newest_unseen_report(dir, 0));
}

}  // namespace
}  // namespace vc::crash
