// Child processes for platform/child_process.h on POSIX: posix_spawnp with an argument vector, poll and waitpid.
// [x] `curl` from PATH, arguments passed on unchanged, never a shell
// [x] standard output through a pipe; standard input and error on /dev/null; no other descriptor of ours inherited
// [x] output and time limits: the child's process group is killed, then reaped
// [x] exit code from WEXITSTATUS; a death by signal is a failure
// [x] the child starts with no blocked signals and SIGPIPE at its default, whatever this thread has set
#include "platform/child_process.h"
#include "platform/linux/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

extern char** environ;

namespace vc::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::unexpected<ChildProcessError> fail(ChildProcessErrorKind kind, std::string text) {
    return std::unexpected(ChildProcessError{kind, std::move(text)});
}

class SpawnSetup {
public:
    explicit SpawnSetup(int stdout_fd) {
        posix_spawn_file_actions_init(&actions_);
        // The pipe goes to 1 first: should the pipe itself have landed on 0 or 2, the opens below must not hide it.
        posix_spawn_file_actions_adddup2(&actions_, stdout_fd, 1);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
        // Not every descriptor of the program is opened with O_CLOEXEC (libraries open their own).
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);

        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &pipe_signal);
        // A group of its own, so that ending it also ends whatever it started.
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

void end_and_reap(pid_t pid) {
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

int milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
}

enum class ReadEnd { Eof, TimedOut, TooMuch, Failed };

// Reads until the child closes its end. Only this end is ours: reading never raises SIGPIPE, and the child is
// killed before the end is closed early.
ReadEnd read_all(int fd, const ChildProcessRequest& request, Clock::time_point deadline, std::string& output) {
    char buffer[65536];
    for (;;) {
        if (Clock::now() >= deadline) return ReadEnd::TimedOut;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, milliseconds_until(deadline));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return ReadEnd::Failed;
        if (polled == 0) continue;
        // One byte beyond the limit is enough to know it is exceeded.
        const std::size_t left = request.output_limit - std::min(output.size(), request.output_limit);
        const ssize_t n = ::read(fd, buffer, left < sizeof buffer ? left + 1 : sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadEnd::Failed;
        if (n == 0) return ReadEnd::Eof;
        output.append(buffer, static_cast<std::size_t>(n));
        if (output.size() > request.output_limit) return ReadEnd::TooMuch;
    }
}

enum class WaitEnd { Exited, Running, Lost };

// After its output has ended the child normally exits at once; it is polled rather than waited for so that one
// that lingers still meets the deadline.
WaitEnd wait_until(pid_t pid, Clock::time_point deadline, int& status) {
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WaitEnd::Exited;
        if (done < 0 && errno != EINTR) return WaitEnd::Lost;
        if (Clock::now() >= deadline) return WaitEnd::Running;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

ChildProcessResult run_system_curl(const ChildProcessRequest& request) {
    std::string program = "curl";
    std::vector<char*> argv{program.data()};
    for (const std::string& argument : request.arguments) {
        // A NUL would silently cut the argument short.
        if (argument.find('\0') != std::string::npos) {
            return fail(ChildProcessErrorKind::CannotStart, "curl argument not valid");
        }
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return fail(ChildProcessErrorKind::CannotStart, "curl could not be started");
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);

    const Clock::time_point deadline = Clock::now() + request.time_limit;
    pid_t pid = 0;
    int spawned = 0;
    {
        const SpawnSetup setup(write_end.get());
        spawned = ::posix_spawnp(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(), environ);
    }
    write_end.close();  // so that the read sees the end once the child has gone
    if (spawned == ENOENT) return fail(ChildProcessErrorKind::CannotStart, "curl not found");
    if (spawned != 0) return fail(ChildProcessErrorKind::CannotStart, "curl could not be started");

    ChildProcessOutput result;
    switch (read_all(read_end.get(), request, deadline, result.output)) {
        case ReadEnd::Eof:
            break;
        case ReadEnd::TimedOut:
            end_and_reap(pid);
            return fail(ChildProcessErrorKind::TimedOut, "curl timed out");
        case ReadEnd::TooMuch:
            end_and_reap(pid);
            return fail(ChildProcessErrorKind::TooMuchOutput, "curl output too large");
        case ReadEnd::Failed:
            end_and_reap(pid);
            return fail(ChildProcessErrorKind::CannotStart, "curl output could not be read");
    }
    read_end.close();

    int status = 0;
    const WaitEnd waited = wait_until(pid, deadline, status);
    if (waited == WaitEnd::Running) {
        end_and_reap(pid);
        return fail(ChildProcessErrorKind::TimedOut, "curl timed out");
    }
    if (waited == WaitEnd::Lost || !WIFEXITED(status)) {
        return fail(ChildProcessErrorKind::CannotStart, "curl ended abnormally");
    }
    result.exit_code = WEXITSTATUS(status);
    return result;
}

}  // namespace vc::platform
