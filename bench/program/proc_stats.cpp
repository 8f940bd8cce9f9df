#include "proc_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace vc::bench {
namespace {

std::string proc_dir(pid_t pid) { return "/proc/" + std::to_string(pid); }

// The number after `key` in a "Key:   value" file such as status; nothing when the key is missing.
std::optional<std::uint64_t> status_value(const std::filesystem::path& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(key)) return std::stoull(line.substr(key.size()));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> cpu_ticks(pid_t pid) {
    std::ifstream in(proc_dir(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return std::nullopt;
    // The name in field 2 may hold blanks and parentheses; the fields after its last ')' start with field 3.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    std::uint64_t user = 0, system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    return user + system;
}

double ticks_per_second() { return static_cast<double>(::sysconf(_SC_CLK_TCK)); }

std::optional<std::uint64_t> context_switches(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks(proc_dir(pid) + "/task", error);
    if (error) return std::nullopt;
    std::uint64_t sum = 0;
    for (const auto& task : tasks) {
        // A thread that ended between the listing and the read simply counts no more.
        sum += status_value(task.path() / "status", "voluntary_ctxt_switches:").value_or(0);
        sum += status_value(task.path() / "status", "nonvoluntary_ctxt_switches:").value_or(0);
    }
    return sum;
}

std::optional<std::uint64_t> resident_kib(pid_t pid) { return status_value(proc_dir(pid) + "/status", "VmRSS:"); }

std::optional<std::uint64_t> peak_resident_kib(pid_t pid) {
    return status_value(proc_dir(pid) + "/status", "VmHWM:");
}

}  // namespace vc::bench
