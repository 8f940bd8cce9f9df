#include "support/linux/program.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vc::test {

Program::Program(std::string path, std::vector<std::string> args, std::vector<std::string> env,
                 std::optional<std::filesystem::path> stderr_file)
    : env_(std::move(env)) {
    // Root makes the namespace directly; anyone else inside a user namespace of their own.
    std::vector<std::string> full{"/usr/bin/unshare", geteuid() == 0 ? "-n" : "-rn", "--", std::move(path)};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    for (auto& e : env_) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stderr_file) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

double Program::cpu_seconds() const {
    // unshare execs the program in place, so the pid is the program's; fields 14 and 15 of stat are its user and
    // system ticks (the name in field 2 holds no blank here).
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    const std::vector<std::string> fields{std::istream_iterator<std::string>(stat), std::istream_iterator<std::string>()};
    if (fields.size() < 15) return -1;
    return (std::stod(fields[13]) + std::stod(fields[14])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Program::~Program() {
    if (pid_ > 0 && !done_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int Program::wait(std::chrono::seconds limit) {
    if (pid_ <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            done_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

}  // namespace vc::test
