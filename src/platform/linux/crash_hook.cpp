// platform/crash_hook.h for Linux: POSIX signals (sigaction on an alternate stack), glibc's execinfo backtrace,
// alarm() as the bound of a report, open(O_NOFOLLOW) for the report file.
// [x] SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT  [x] stack overflow on the installing thread (alternate stack)
// [ ] stack overflow on other threads: they have no alternate stack and die of the default action, unreported
#include "platform/crash_hook.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vc::platform {
namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// Enough for the report's own work (formatting, a few allocations, a file write) on top of the signal frame.
constexpr std::size_t kAltStackBytes = 256 * 1024;

std::atomic<FaultHandler> fault_handler{nullptr};

std::string_view signal_name(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

void restore_default(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// The signal takes its default action on this thread from now on, even inside a handler that blocks it.
void deliver_by_default(int signal) {
    restore_default(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

void on_fatal_signal(int signal, siginfo_t*, void*) {
    if (const FaultHandler handler = fault_handler.load()) handler(signal_name(signal));
    // The signal stays blocked until the handler returns; then the raised one (or, for a fault, the faulting
    // instruction run again) ends the process the default way, core dump included.
    restore_default(signal);
    raise(signal);
}

}  // namespace

void install_fault_handler(FaultHandler handler) {
    fault_handler.store(handler);
    // The first backtrace() loads libgcc, which must not happen inside a fault.
    std::array<void*, 1> warm{};
    (void)backtrace(warm.data(), 1);

    static void* alt_stack = std::malloc(kAltStackBytes);
    if (alt_stack != nullptr) {
        stack_t stack {};
        stack.ss_sp = alt_stack;
        stack.ss_size = kAltStackBytes;
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

std::string capture_backtrace() {
    std::array<void*, kMaxFrames> frames{};
    const int count = backtrace(frames.data(), kMaxFrames);
    if (count <= 0) return "unsupported backtrace";
    char** symbols = backtrace_symbols(frames.data(), count);
    if (symbols == nullptr) return "unsupported backtrace";
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += '\n';
        text += symbols[i];
    }
    std::free(symbols);
    return text;
}

void run_bounded(void (*work)(void*), void* context, unsigned seconds) {
    // SIGALRM's default action ends the process, whatever the work is stuck in.
    deliver_by_default(SIGALRM);
    alarm(seconds);
    work(context);
    alarm(0);
}

std::expected<void, IoError> write_file_no_follow(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(IoError{"open", errno});
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int code = errno;
            ::close(fd);
            return std::unexpected(IoError{"write", code});
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0) return std::unexpected(IoError{"close", errno});
    return {};
}

bool is_plain_file(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void end_after_fatal_error() {
    deliver_by_default(SIGABRT);
    raise(SIGABRT);
    _exit(128 + SIGABRT);
}

}  // namespace vc::platform
