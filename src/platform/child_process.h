#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <vector>

// Running a helper program of the system and reading what it prints: the Kick lookup's fallback on curl. The
// program is started directly with an argument vector, never through a shell, and without a console window.
namespace vc::platform {

struct ChildProcessRequest {
    std::vector<std::string> arguments;  // after the program's own name, each passed on unchanged
    std::chrono::milliseconds time_limit{20000};  // the child is ended once it runs this long
    std::size_t output_limit = std::size_t{10} << 20;  // standard output beyond this is a failure
};

struct ChildProcessOutput {
    int exit_code = 0;
    std::string output;  // standard output as printed; standard error is dropped
};

enum class ChildProcessErrorKind {
    CannotStart,  // not found, not executable, the system refused, or it died without an exit code (a signal)
    TimedOut,     // ended after its time limit
    TooMuchOutput,
};

struct ChildProcessError {
    ChildProcessErrorKind kind = ChildProcessErrorKind::CannotStart;
    std::string text;  // short English text, shown as the status line
};

using ChildProcessResult = std::expected<ChildProcessOutput, ChildProcessError>;
using ChildProcessRunner = std::function<ChildProcessResult(const ChildProcessRequest&)>;

// The system's curl: on Windows %WINDIR%\System32\curl.exe (C:\Windows when WINDIR is unset), elsewhere `curl`
// from the PATH. Blocks until the child ends.
ChildProcessResult run_system_curl(const ChildProcessRequest& request);

}  // namespace vc::platform
