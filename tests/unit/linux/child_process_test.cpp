// run_system_curl against stand-in `curl` shell scripts put first on PATH, and once against the real curl.
#include "platform/child_process.h"

#include "support/env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vc::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The old PATH stays behind the new directory because the scripts themselves need tools such as
// head, sleep and readlink. An unset PATH is replaced by the usual system directories.
std::string path_after(const fs::path& first) {
    const char* old = std::getenv("PATH");
    return first.string() + ":" + (old ? old : "/usr/bin:/bin");
}

// Each test gets its own directory at the front of PATH, so a lookup of curl finds the script
// written by install before the system's curl. A test must call install before run_system_curl, or
// the real program could be run.
class CurlChild : public testing::Test {
protected:
    // The stand-in's body, run by /bin/sh.
    void install(const std::string& body, fs::perms mode = fs::perms::owner_all) {
        test::write_bytes(dir_.path() / "curl", "#!/bin/sh\n" + body + "\n");
        // Set after writing, and replacing the old mode completely, so a test can ask for a file
        // without the execute bit.
        fs::permissions(dir_.path() / "curl", mode);
    }

    // Must stay declared before path_, whose initialiser reads this directory's path.
    test::TempDir dir_;
    test::ScopedEnv path_{"PATH", path_after(dir_.path())};
};

TEST_F(CurlChild, PassesEveryArgumentOnUnchanged) {
    // The shell's printf repeats its format for each argument and ends each with a NUL. An
    // argument cannot contain a NUL, so the boundaries are certain, and an empty argument still
    // shows as a NUL of its own.
    install(R"(printf '%s\0' "$@")");
    // Holds what a shell or a careless quoting step would change: spaces, quotes, a glob star, a
    // variable, a backslash, an empty string, a newline and non-ASCII bytes.
    const std::vector<std::string> arguments{
        "-s", "two words", R"(say "hi")", R"({"a":[1,2]})", "[x]", "", "*", "$HOME", R"(back\slash)", "caf\xc3\xa9",
        "-w", "\n%{http_code}"};
    const ChildProcessResult result = run_system_curl({.arguments = arguments});
    ASSERT_TRUE(result) << result.error().text;
    std::string expected;
    for (const std::string& argument : arguments) expected += argument + '\0';
    EXPECT_EQ(result->output, expected);
}

// One script with the output and exit code it must yield. A non-zero exit code counts as a
// successful run here; only the caller can judge what it means.
struct OutputCase {
    const char* name;
    const char* body;
    std::size_t output_limit;
    std::string expected_output;
    int expected_exit_code;
};

class CurlChildOutput : public CurlChild, public testing::WithParamInterface<OutputCase> {};

TEST_P(CurlChildOutput, CapturesStandardOutputByteForByteAndTheExitCode) {
    const OutputCase& c = GetParam();
    install(c.body);
    const ChildProcessResult result = run_system_curl({.arguments = {}, .output_limit = c.output_limit});
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(result->output, c.expected_output);
    EXPECT_EQ(result->exit_code, c.expected_exit_code);
}

// The first expected string gives its length, 6, because the NUL inside would otherwise end it
// after "a". The last row writes exactly 1048576 bytes with that same limit: output equal to the
// limit is accepted, and the pipe has to be read while the child is still writing.
INSTANTIATE_TEST_SUITE_P(
    CurlChild, CurlChildOutput,
    testing::Values(OutputCase{"BinaryBytesAndNoStandardError", R"(printf 'a\000b\377\r\n'; echo noise >&2)", 100,
                               std::string("a\0b\377\r\n", 6), 0},
                    OutputCase{"ExitCodeWithoutOutput", "exit 7", 100, "", 7},
                    OutputCase{"ExitCodeAfterOutput", "echo partial; exit 28", 100, "partial\n", 28},
                    // Far more than a pipe holds at once, and exactly at the limit.
                    OutputCase{"ExactlyAtTheLimit", "head -c 1048576 /dev/zero", 1048576,
                               std::string(1048576, '\0'), 0}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

TEST_F(CurlChild, ChildGetsOnlyItsStandardStreamsAndCleanSignals) {
    // A descriptor opened without O_CLOEXEC, and SIGPIPE blocked and ignored, as other parts of the program may.
    const int stray = ::open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which the child has open in any case, so the check
    // for a closed descriptor would prove nothing with them.
    ASSERT_GE(stray, 3);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t saved_mask;
    // A blocked signal mask and an ignored signal both survive exec, so the child has a clean
    // state only if it is reset before curl starts.
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &saved_mask);
    const sighandler_t saved_handler = ::signal(SIGPIPE, SIG_IGN);

    // Prints five words in a fixed order: the targets of descriptors 0 and 2, whether the
    // descriptor named by the first argument is open, and the blocked and ignored masks, which
    // /proc lists in that order.
    install(R"(readlink /proc/$$/fd/0 /proc/$$/fd/2
if [ -e /proc/$$/fd/$1 ]; then echo inherited; else echo closed; fi
# Read by the shell itself: a command it forks would see it mid-fork, with every signal blocked for a moment.
while read -r name value; do case $name in SigBlk:|SigIgn:) echo $value;; esac; done < /proc/$$/status)");
    const ChildProcessResult result = run_system_curl({.arguments = {std::to_string(stray)}});

    ::signal(SIGPIPE, saved_handler);
    // Handler and mask are restored before the result is asserted, because a failing ASSERT leaves
    // the function and later tests in this process would keep the changed signals.
    pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
    ::close(stray);
    ASSERT_TRUE(result) << result.error().text;
    std::istringstream lines(result->output);
    std::string stdin_target, stderr_target, stray_state, blocked, ignored;
    lines >> stdin_target >> stderr_target >> stray_state >> blocked >> ignored;
    EXPECT_EQ(stdin_target, "/dev/null");
    EXPECT_EQ(stderr_target, "/dev/null");
    EXPECT_EQ(stray_state, "closed");
    const auto has_sigpipe = [](const std::string& hex_mask) {
        // The masks are hexadecimal with signal n at bit n-1. SIGPIPE is 13 on Linux, so its bit
        // is 12, which is 1000 in hexadecimal.
        return (std::stoull(hex_mask, nullptr, 16) >> (SIGPIPE - 1) & 1) != 0;
    };
    // No signal at all may be blocked, but of the ignored ones only SIGPIPE is checked, since the
    // test's own parent may have left others ignored.
    EXPECT_EQ(std::stoull(blocked, nullptr, 16), 0u) << blocked;
    EXPECT_FALSE(has_sigpipe(ignored)) << ignored;
}

struct FailureCase {
    const char* name;
    const char* body;
    std::vector<std::string> arguments;
    ChildProcessErrorKind kind;
    const char* text;
};

class CurlChildFailure : public CurlChild, public testing::WithParamInterface<FailureCase> {};

// All rows share a limit of 300 ms and 1000 bytes. The upper bound of 1500 ms leaves room for a
// slow machine, yet stays well below the 5 seconds the sleeping scripts would need.
TEST_P(CurlChildFailure, EndsTheChildWithinTheTimeLimitAndSaysWhy) {
    const FailureCase& c = GetParam();
    install(c.body);
    const auto start = Clock::now();
    const ChildProcessResult result =
        run_system_curl({.arguments = c.arguments, .time_limit = 300ms, .output_limit = 1000});
    const auto took = Clock::now() - start;
    ASSERT_FALSE(result) << result->output;
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_EQ(result.error().text, c.text);
    EXPECT_LT(took, 1500ms);
}

// The lingering case closes its output at once, so end of output must not be taken for the end of
// the child. One byte over means 1001 against 1000. A NUL in an argument is refused because exec
// takes C strings and would pass only "a". A child killed by a signal is reported as an error, and
// its partial output does not count.
INSTANTIATE_TEST_SUITE_P(
    CurlChild, CurlChildFailure,
    testing::Values(
        FailureCase{"SleepsPastTheLimit", "echo started; sleep 5", {}, ChildProcessErrorKind::TimedOut,
                    "curl timed out"},
        FailureCase{"LingersAfterClosingItsOutput", "exec >&-; sleep 5", {}, ChildProcessErrorKind::TimedOut,
                    "curl timed out"},
        FailureCase{"OneByteOverTheLimit", "head -c 1001 /dev/zero", {}, ChildProcessErrorKind::TooMuchOutput,
                    "curl output too large"},
        FailureCase{"EndlessOutput", "yes", {}, ChildProcessErrorKind::TooMuchOutput, "curl output too large"},
        FailureCase{"KilledBySignal", "echo partial; kill -9 $$", {}, ChildProcessErrorKind::CannotStart,
                    "curl ended abnormally"},
        FailureCase{"ArgumentWithNul", "exit 0", {std::string("a\0b", 3)}, ChildProcessErrorKind::CannotStart,
                    "curl argument not valid"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A process gone, or a zombie its new parent has not reaped yet.
bool has_ended(const std::string& pid) {
    const std::string stat = test::read_bytes("/proc/" + pid + "/stat");
    // The process name stands in parentheses and may itself contain spaces or a closing one, so
    // the last one is searched. The state letter follows it, as in "123 (sleep) Z". Text without
    // any parenthesis is taken as a process that is gone.
    const std::size_t name_end = stat.rfind(')');
    return name_end == std::string::npos || stat.compare(name_end, 3, ") Z") == 0;
}

TEST_F(CurlChild, TimeOutAlsoEndsWhatTheChildStarted) {
    const fs::path grandchild_file = dir_.path() / "grandchild";
    // The shell starts a sleep, writes down its pid and waits, so both are alive when the limit
    // strikes. Killing only the shell would leave the sleep running for 30 seconds.
    install("sleep 30 & echo $! > '" + grandchild_file.string() + "'; wait");
    const ChildProcessResult result = run_system_curl({.arguments = {}, .time_limit = 300ms});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ChildProcessErrorKind::TimedOut);
    std::string grandchild = test::read_bytes(grandchild_file);
    ASSERT_FALSE(grandchild.empty());
    grandchild.pop_back();  // the newline
    // The grandchild may vanish a little after the call returns, so it is polled for up to 2
    // seconds, far less than it would sleep by itself.
    const auto give_up = Clock::now() + 2s;
    while (!has_ended(grandchild) && Clock::now() < give_up) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(has_ended(grandchild)) << "pid " << grandchild;
}

TEST_F(CurlChild, CannotStartWhenCurlIsMissingOrNotExecutable) {
    {
        // The inner block ends this PATH setting before the second half sets its own.
        const test::ScopedEnv only_missing_dir("PATH", (dir_.path() / "missing").string());
        const ChildProcessResult missing = run_system_curl({});
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().kind, ChildProcessErrorKind::CannotStart);
        EXPECT_EQ(missing.error().text, "curl not found");
    }
    // Now the file exists but lacks the execute bit, which must give a different message from a
    // curl that is not found.
    install("exit 0", fs::perms::owner_read | fs::perms::owner_write);
    // The fixture's PATH still has the system directories behind this one, and the search could go
    // on to a real curl there.
    const test::ScopedEnv only_this_dir("PATH", dir_.path().string());
    const ChildProcessResult refused = run_system_curl({});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ChildProcessErrorKind::CannotStart);
    EXPECT_EQ(refused.error().text, "curl could not be started");
}

TEST(CurlChildReal, RealCurlReportsARefusedConnectionThroughItsExitCode) {
    if (!fs::exists("/usr/bin/curl")) GTEST_SKIP() << "no /usr/bin/curl";
    const test::ScopedEnv path("PATH", "/usr/bin:/bin");
    const auto start = Clock::now();
    // Port 1 on the local machine is expected to refuse at once. With no response curl writes 000
    // as the status, after the newline from the -w format. The failed transfer is still a result,
    // not an error of run_system_curl.
    const ChildProcessResult result =
        run_system_curl({.arguments = {"-s", "-w", "\n%{http_code}", "http://127.0.0.1:1/"}, .time_limit = 10s});
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(result->exit_code, 7);  // could not connect
    EXPECT_EQ(result->output, "\n000");
    EXPECT_LT(Clock::now() - start, 5s);
}

}  // namespace
}  // namespace vc::platform
