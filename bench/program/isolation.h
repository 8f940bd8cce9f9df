#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The measured program must reach the fake chat service under the real host names compiled into it, and nothing
// else. This process moves into network and mount namespaces of its own (a user namespace too when not root):
// only the loopback interface exists there, and a hosts file of ours maps the names to loopback addresses. The
// X server stays outside and is still reached through its socket file in /tmp/.X11-unix.
namespace vc::bench {

// Host name and the loopback address it stands for.
using HostEntry = std::pair<std::string, std::string>;

// Must run before any thread is started: unshare refuses a new user or mount namespace to a threaded process.
// `hosts_file` is written and mounted over /etc/hosts. Gives an error text, empty on success.
std::string isolate_network(const std::vector<HostEntry>& hosts, const std::filesystem::path& hosts_file);

// Puts a bundle of `ca_files` (written to `bundle`) in place of the system's trusted certificates, for OpenSSL's
// default paths and libcurl's bundle alike, so the program trusts the fakes' test CAs as they are. Gives an error
// text, empty on success.
std::string trust_only(const std::vector<std::filesystem::path>& ca_files, const std::filesystem::path& bundle);

}  // namespace vc::bench
