#include "platform/file_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace vc::platform {
namespace {

// A path is far shorter; the rest of a runaway output is read and dropped so the child never blocks on the pipe.
constexpr std::size_t kMaxOutput = 65536;

struct Finished {
    int status = 0;
    std::string out;
};

// Starts a program found on PATH with exactly these arguments (no shell), waits for it and returns its standard
// output; nothing when the program is not there or cannot be started.
std::optional<Finished> run_capturing(const std::vector<std::string>& argv) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return std::nullopt;
    }

    Finished done;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (done.out.size() < kMaxOutput) done.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    while (::waitpid(pid, &done.status, 0) < 0) {
        if (errno != EINTR) return Finished{-1, {}};
    }
    return done;
}

// Kdialog takes the start folder as a plain argument; an absolute path can never be read as an option.
std::string absolute(const std::string& name) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec) folder = "/";
    return (folder / name).string();
}

std::vector<std::string> zenity_args(const FileDialogRequest& r) {
    std::vector<std::string> args{"zenity", "--file-selection",
                                  "--file-filter=" + r.type_label + " (*." + r.extension + ") | *." + r.extension};
    if (r.save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");  // newer versions always ask and accept the flag as a no-op
        args.push_back("--filename=" + r.proposed_name);
    }
    return args;
}

std::vector<std::string> kdialog_args(const FileDialogRequest& r) {
    std::vector<std::string> args{"kdialog"};
    if (r.owner.window != 0) args.push_back("--attach=" + std::to_string(r.owner.window));
    args.push_back(r.save ? "--getsavefilename" : "--getopenfilename");
    args.push_back(absolute(r.save ? r.proposed_name : std::string()));
    args.push_back(r.type_label + " (*." + r.extension + ")");
    return args;
}

}  // namespace

std::optional<std::filesystem::path> show_file_dialog(const FileDialogRequest& request) {
    auto done = run_capturing(zenity_args(request));
    if (!done) done = run_capturing(kdialog_args(request));
    if (!done || !WIFEXITED(done->status) || WEXITSTATUS(done->status) != 0) return std::nullopt;
    std::string& path = done->out;
    if (path.ends_with('\n')) path.pop_back();
    if (path.empty()) return std::nullopt;
    return std::filesystem::path(path);
}

}  // namespace vc::platform
