/*
 * Claims a name for this process by trying, without waiting, for an exclusive flock on the name's
 * lock file.
 */
#include "platform/single_instance.h"

#include "platform/linux/lock_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vc::platform {

InstanceClaim claim_single_instance(std::string_view name) {
    const int fd = ::open(lock_path(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Only a lock held elsewhere gives AlreadyRunning; any other failure lets the program start.
    if (fd < 0) return InstanceClaim::First;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceClaim::First;  // fd stays open: the lock lives on
    // Taken before close, which may change errno.
    const bool held_elsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return held_elsewhere ? InstanceClaim::AlreadyRunning : InstanceClaim::First;
}

}  // namespace vc::platform
