#pragma once

#include <pthread.h>
#include <csignal>
#include <ctime>

namespace vc::platform::posix {

// A write to a socket whose peer has gone raises SIGPIPE, which ends the process. OpenSSL writes with write(2),
// so MSG_NOSIGNAL cannot help there: the guard blocks the signal on this thread for its life and takes back a
// SIGPIPE raised meanwhile, leaving the write's EPIPE as the only trace.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;
    ~SigpipeGuard() {
        if (!was_pending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec now{};
                sigtimedwait(&pipe_, nullptr, &now);
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }

private:
    sigset_t pipe_{};
    sigset_t saved_{};
    bool was_pending_ = false;
};

}  // namespace vc::platform::posix
