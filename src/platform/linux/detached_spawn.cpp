/*
 * Launches a program through posix_spawn and leaves a detached thread to collect its exit status,
 * so the caller learns only whether it started.
 */
#include "platform/linux/detached_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace vc::platform {

bool spawn_detached(const char* program, char* const argv[], bool search_path, int keep_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // Given the same number twice, glibc clears close-on-exec on it in the child (and leaves the parent's alone).
    if (keep_fd >= 0) posix_spawn_file_actions_adddup2(&actions, keep_fd, keep_fd);
    pid_t pid = 0;
    // Both calls return an error number rather than setting errno; pid is meaningful only when
    // that is 0.
    const int spawned = search_path ? ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ)
                                    : ::posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    // Without this wait the ended child would stay a zombie for as long as this process runs.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace vc::platform
