/*
 * Moves one descriptor between owners by leaving -1 in the source, so that an open descriptor has
 * one owner to close it.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace vc::platform {

// An open descriptor, closed when its owner goes; -1 for none.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { close(); }

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void close() {
        // The field becomes -1 before the system call, so a repeated close or the destructor
        // cannot close a reused number.
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }

private:
    int fd_;
};

}  // namespace vc::platform
