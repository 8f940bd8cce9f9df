#include "platform/single_instance.h"

#include "platform/os.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace vc::platform {
namespace {

std::filesystem::path lock_path(std::string_view name) {
    const std::string file(name);
    if (auto runtime = env_var("XDG_RUNTIME_DIR")) return path_from_utf8(*runtime) / (file + ".lock");
    // The shared temporary folder: the user id keeps users apart, as sessions are on Windows.
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / (file + "-" + std::to_string(::getuid()) + ".lock");
}

}  // namespace

InstanceClaim claim_single_instance(std::string_view name) {
    const int fd = ::open(lock_path(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return InstanceClaim::First;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceClaim::First;  // fd stays open: the lock lives on
    const bool held_elsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return held_elsewhere ? InstanceClaim::AlreadyRunning : InstanceClaim::First;
}

}  // namespace vc::platform
