/*
 * Spawns a program with an adjusted copy of this process's environment and its output in a log
 * file, then tracks it until it is reaped. A positive pid_ means the spawn succeeded, and ended_
 * means running() has already collected the exit status, so the destructor kills and waits only
 * for a child not yet reaped.
 */
#include "program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace vc::bench {
namespace {

std::string_view env_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// With A=1 and B=2 inherited, the override A=3 gives B=2, A=3.
std::vector<std::string> merged_environment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = env_name(*entry);
        bool replaced = false;
        for (const std::string& o : overrides) replaced = replaced || env_name(o) == name;
        if (!replaced) merged.emplace_back(*entry);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

}  // namespace

ProgramProcess::ProgramProcess(const std::filesystem::path& program, const std::vector<std::string>& env,
                               const std::filesystem::path& log_file) {
    std::vector<std::string> environment = merged_environment(env);
    std::vector<char*> envp;
    // These pointers lead into the strings of `environment`, which must stay unchanged until the
    // spawn.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Follows the open, so that standard error joins the log file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramProcess::~ProgramProcess() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool ProgramProcess::running() {
    if (pid_ <= 0 || ended_) return false;
    // With WNOHANG, waitpid gives 0 while the child still runs.
    ended_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return !ended_;
}

}  // namespace vc::bench
