/*
 * Moves the calling process into its own namespaces and then covers two system files with bind
 * mounts that only this process and its children see. isolate_network comes first, since it
 * creates the private mount namespace that trust_only mounts into. Each step returns an error
 * text, and the first failure stops the sequence.
 */
#include "isolation.h"

#include "support/temp_dir.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace vc::bench {
namespace {

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// The flush forces the write while the stream can still be checked; the kernel's refusal of a map
// would otherwise surface only in the destructor.
bool write_proc_file(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

// Inside a new user namespace our own ids map to root, which may then configure the new network and mounts.
std::string map_to_root(uid_t uid, gid_t gid) {
    // An unprivileged process may write gid_map only after setgroups is denied, so this order
    // matters. User 1000 gets the map "0 1000 1": root inside is 1000 outside, for one id.
    if (!write_proc_file("/proc/self/setgroups", "deny") ||
        !write_proc_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_proc_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        return "writing the user namespace's id maps failed";
    }
    return {};
}

// A new network namespace starts with its loopback interface down.
std::string bring_loopback_up() {
    // The socket carries no traffic; it is just a handle for the interface ioctls.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return system_error("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string error;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        error = system_error("reading the loopback flags");
    } else {
        // The current flags were read first so that the others are kept.
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) error = system_error("bringing the loopback interface up");
    }
    ::close(fd);
    return error;
}

}  // namespace

std::string isolate_network(const std::vector<HostEntry>& hosts, const std::filesystem::path& hosts_file) {
    // Read before unshare, because in a new user namespace the ids show as the overflow id until
    // they are mapped.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root already has the rights to create the other namespaces and needs no id mapping.
    const int user_flag = uid == 0 ? 0 : CLONE_NEWUSER;
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS | user_flag) != 0) return system_error("unshare");
    if (user_flag != 0) {
        if (std::string error = map_to_root(uid, gid); !error.empty()) return error;
    }
    // Our mounts must not leak back into the host's namespace through shared propagation.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return system_error("making mounts private");
    if (std::string error = bring_loopback_up(); !error.empty()) return error;

    // This file hides the system's whole hosts file, so localhost has to be listed again.
    std::string text = "127.0.0.1 localhost\n";
    for (const auto& [name, address] : hosts) text += address + " " + name + "\n";
    test::write_bytes(hosts_file, text);
    if (::mount(hosts_file.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) {
        return system_error("mounting the hosts file");
    }
    return {};
}

std::string trust_only(const std::vector<std::filesystem::path>& ca_files, const std::filesystem::path& bundle) {
    std::string pem;
    // PEM files can simply be joined end to end to form a bundle.
    for (const std::filesystem::path& file : ca_files) pem += test::read_bytes(file);
    test::write_bytes(bundle, pem);
    if (::mount(bundle.c_str(), "/etc/ssl/certs/ca-certificates.crt", nullptr, MS_BIND, nullptr) != 0) {
        return system_error("mounting the CA bundle");
    }
    return {};
}

}  // namespace vc::bench
