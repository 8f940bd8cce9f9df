// Real fatal errors under Win32, each in a child process (this test program started again for one case): the
// unhandled-exception filter and the terminate handler leave a report, and the process ends with the fault's code.
#include "crash/channel_scrub.h"
#include "crash/crash_folder.h"
#include "crash/crash_hook.h"

#include "platform/os.h"
#include "support/env.h"
#include "support/temp_dir.h"
#include "texts/version.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <source_location>
#include <string>
#include <vector>

namespace vc::crash {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCaseVariable = "VESKORA_TEST_CRASH_CASE";
constexpr std::source_location kFatalPlace = std::source_location::current();

[[noreturn]] void fail(std::string_view which) {
    if (which == "fatal") fatal_error("Zustand unmöglich bei Streamer", kFatalPlace);
    if (which == "non_text") throw 42;
    if (which == "access_violation") {
        int* volatile nowhere = nullptr;
        *nowhere = 1;
    }
    std::abort();
}

// The child's side: only runs when a CrashDeathWin32 test starts this program for it.
TEST(CrashDeathWin32Child, FailsAsAsked) {
    const auto which = platform::env_var(kCaseVariable);
    if (!which) GTEST_SKIP() << "started by the CrashDeathWin32 tests in a process of its own";
    set_crash_channel_names({"Streamer"});
    install_crash_hook();
    fail(*which);
}

// The exit code of this program run for one case; the environment is inherited.
DWORD run_child() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    std::wstring line = L"\"" + self + L"\" --gtest_filter=CrashDeathWin32Child.FailsAsAsked --gtest_catch_exceptions=0";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process)) {
        return 0xFFFFFFFF;
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(CrashDeathWin32, FaultsAndFatalErrorsLeaveAReport) {
    struct Case {
        std::string which;
        DWORD exit_code;
        std::string error_lines;
    };
    const std::vector<Case> cases{
        {"fatal", 3,
         "Zustand unmöglich bei <KANAL>\n" + std::string(kFatalPlace.file_name()) + ":" +
             std::to_string(kFatalPlace.line()) + " (main)"},
        {"non_text", 3, "unbekannter Fehler\n?:0 (main)"},
        {"access_violation", EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION\n?:0 (main)"},
        {"abort", 3, "SIGABRT\n?:0 (main)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        const test::TempDir appdata;
        const test::ScopedEnv env{"APPDATA", platform::path_to_utf8(appdata.path())};
        const test::ScopedEnv which{std::string(kCaseVariable), c.which};
        EXPECT_EQ(run_child(), c.exit_code);

        const auto report = newest_unseen_report(crash_dir(), 0);
        ASSERT_TRUE(report);
        const std::string head = "VESKORA Chat " + std::string(texts::kProgramVersion) + "\nBuild " +
                                 std::string(texts::kBuildNumber) + "\nWindows " + texts::windows_version() +
                                 "\nZeit (UTC, Unix): " + std::to_string(report->stamp) + "\n\nFehler:\n" +
                                 c.error_lines + "\n\n";
        const std::string text = test::read_bytes(report->path);
        ASSERT_TRUE(text.starts_with(head)) << text;
        // Frames name their module: this program is in its own stack.
        EXPECT_NE(text.find("unit_tests.exe+0x", head.size()), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace vc::crash
