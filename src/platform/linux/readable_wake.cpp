#include "platform/linux/readable_wake.h"

#include "platform/wake.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>

namespace vc::platform {

ReadableWake::ReadableWake(int fd) : fd_(fd), stop_(eventfd(0, EFD_CLOEXEC)), thread_([this] { watch(); }) {}

ReadableWake::~ReadableWake() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    armed_changed_.notify_all();
    const std::uint64_t one = 1;
    if (stop_.get() >= 0) (void)!write(stop_.get(), &one, sizeof one);
    thread_.join();
}

void ReadableWake::taken() {
    woke_.store(false, std::memory_order_release);
    arm();
}

void ReadableWake::arm() {
    {
        const std::lock_guard lock(mutex_);
        armed_ = true;
    }
    armed_changed_.notify_all();
}

void ReadableWake::watch() {
    if (stop_.get() < 0) return;  // without a way to end the watch there is none; the loop's timed frames still read
    while (true) {
        {
            std::unique_lock lock(mutex_);
            armed_changed_.wait(lock, [this] { return armed_ || stopping_; });
            if (stopping_) return;
            armed_ = false;
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                arm();  // look again
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) return;
        // A closed or failed descriptor wakes the UI thread too, which finds out when it reads.
        if (fds[0].revents != 0) {
            woke_.store(true, std::memory_order_release);
            wake_ui();
        }
        if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    }
}

}  // namespace vc::platform
