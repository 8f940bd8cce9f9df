// run_system_curl on Win32 with WINDIR pointed at a folder whose System32\curl.exe is the stand-in built beside
// this test program; and the command-line quoting read back by the real CommandLineToArgvW.
#include "platform/child_process.h"
#include "platform/command_line.h"
#include "platform/shell_execute.h"
#include "platform/windows/wide.h"

#include "support/env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vc::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Arguments that a naive quoting gets wrong, and text beyond ASCII.
const std::vector<std::string> kTrickyArguments{
    "-s", "two words", "tab\there", "", R"(say "hi")", R"({"a":[1,"b c"]})", "[x]", R"(C:\dir\)",
    R"(C:\a dir\)", R"(a\\"b)", R"(\\server\share)", R"(")", "caf\xc3\xa9", "\xf0\x9f\x98\x80 x", "-w", "\n%{http_code}"};

std::vector<std::string> split_on_nul(const std::string& output) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
        parts.push_back(output.substr(start, end - start));
    }
    if (start < output.size()) parts.push_back(output.substr(start));
    return parts;
}

TEST(WindowsCommandLineRoundTrip, CommandLineToArgvWReadsBackTheProgramAndEveryArgument) {
    const std::string program = R"(C:\Program Files\Some Tool\curl.exe)";
    // The program path contains spaces, so it needs quoting as well. CommandLineToArgvW reads the
    // first item by simpler rules than the rest, which is why the path is compared too.
    const std::wstring line = win::widen(windows_command_line(program, kTrickyArguments));
    int count = 0;
    wchar_t** parsed = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(parsed, nullptr);
    std::vector<std::string> read_back;
    for (int i = 0; i < count; ++i) read_back.push_back(win::narrow(parsed[i]));
    // The array and its strings are one block that the caller must free with LocalFree, so they
    // are copied out first.
    LocalFree(parsed);
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), kTrickyArguments.begin(), kTrickyArguments.end());
    EXPECT_EQ(read_back, expected);
}

class CurlChildWin32 : public testing::Test {
protected:
    void SetUp() override {
        const auto self = program_file_path();
        ASSERT_TRUE(self);
        const fs::path stand_in = self->parent_path() / "curl_stand_in.exe";
        ASSERT_TRUE(fs::exists(stand_in)) << stand_in << " is built with unit_tests";
        // A folder with the layout of a Windows folder, so the search for the system's curl finds
        // the copy.
        fs::create_directories(windir_.path() / "System32");
        fs::copy_file(stand_in, windir_.path() / "System32" / "curl.exe");
    }

    test::TempDir windir_;
    // Declared after windir_ because it needs the folder's path. Members are destroyed in reverse
    // order, so this one goes before the folder does.
    test::ScopedEnv windir_env_{"WINDIR", windir_.path().string()};
};

TEST_F(CurlChildWin32, PassesEveryArgumentOnUnchangedAndCapturesOnlyStandardOutput) {
    const ChildProcessResult result = run_system_curl({.arguments = kTrickyArguments});
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(split_on_nul(result->output), kTrickyArguments);
    EXPECT_EQ(result->exit_code, 0);
}

TEST_F(CurlChildWin32, ReportsTheExitCodeAfterOutputAtTheLimit) {
    // Far more than the pipe holds at once, ending exactly at the limit.
    const std::string flood = "--flood=1048576";
    const std::string exit = "--exit=7";
    // Both arguments come back with one byte after each, followed by the flood: 15 + 1 + 8 + 1 +
    // 1048576 = 1048601 bytes. Output of exactly the limit is accepted, and the exit code must
    // still arrive after it.
    const std::size_t limit = flood.size() + 1 + exit.size() + 1 + 1048576;
    const ChildProcessResult result = run_system_curl({.arguments = {exit, flood}, .output_limit = limit});
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(result->exit_code, 7);
    EXPECT_EQ(result->output.size(), limit);
}

TEST_F(CurlChildWin32, ChildInheritsNoHandleButItsStandardOutput) {
    // TRUE makes the event inheritable, so a child started with plain handle inheritance would get
    // it under the same value.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE event = CreateEventW(&inheritable, TRUE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    char value[32];
    std::snprintf(value, sizeof value, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(event)));
    const ChildProcessResult result = run_system_curl({.arguments = {std::string("--report-handle=") + value}});
    // Closed before the assertions, since a failed one leaves the test at once.
    CloseHandle(event);
    ASSERT_TRUE(result) << result.error().text;
    const std::vector<std::string> lines = split_on_nul(result->output);
    // The first part is the argument written back, the second the child's answer about the handle.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "not inherited");
}

struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    ChildProcessErrorKind kind;
    const char* text;
};

class CurlChildWin32Failure : public CurlChildWin32, public testing::WithParamInterface<FailureCase> {};

TEST_P(CurlChildWin32Failure, EndsTheChildWithinTheTimeLimitAndSaysWhy) {
    const FailureCase& c = GetParam();
    const auto start = Clock::now();
    // The flooding child writes 5000 bytes against a limit of 1000 and then sleeps. It has to be
    // ended for its output, before the time limit would give a different error.
    const ChildProcessResult result =
        run_system_curl({.arguments = c.arguments, .time_limit = 1000ms, .output_limit = 1000});
    const auto took = Clock::now() - start;
    ASSERT_FALSE(result) << result->output;
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_EQ(result.error().text, c.text);
    // The children that sleep would take 10 s. The bound leaves 1.5 s beyond the limit for
    // starting and ending the process.
    EXPECT_LT(took, 2500ms);
}

// A command line ends at its first NUL, so an argument containing one cannot be passed and is
// refused before any process starts. Its length of 3 is given because a string built from the
// literal alone would stop after the a.
INSTANTIATE_TEST_SUITE_P(
    CurlChildWin32, CurlChildWin32Failure,
    testing::Values(FailureCase{"SleepsPastTheLimit", {"--sleep=10000"}, ChildProcessErrorKind::TimedOut,
                                "curl timed out"},
                    FailureCase{"TooMuchOutput", {"--flood=5000", "--sleep=10000"},
                                ChildProcessErrorKind::TooMuchOutput, "curl output too large"},
                    FailureCase{"ArgumentWithNul", {std::string("a\0b", 3)}, ChildProcessErrorKind::CannotStart,
                                "curl argument not valid"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(CurlChildWin32Missing, CannotStartWhenWindowsFolderHasNoCurl) {
    const test::TempDir empty;
    // WINDIR names an empty folder. The call must fail even on a machine that has its own curl, so
    // there is no search elsewhere.
    const test::ScopedEnv windir("WINDIR", empty.path().string());
    const ChildProcessResult result = run_system_curl({});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ChildProcessErrorKind::CannotStart);
    EXPECT_EQ(result.error().text, "curl not found");
}

}  // namespace
}  // namespace vc::platform
