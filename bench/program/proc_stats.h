#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

// What the kernel counts for a running process, read from /proc; nothing once the process is gone.
namespace vc::bench {

// Processor time in clock ticks, user and system, all threads together.
std::optional<std::uint64_t> cpu_ticks(pid_t pid);
double ticks_per_second();

// Context switches of all current threads, voluntary and not: each one is the thread going to sleep or being
// put aside, so their count over time is how often the process wakes up.
std::optional<std::uint64_t> context_switches(pid_t pid);

// Resident memory in KiB, now and at its highest so far.
std::optional<std::uint64_t> resident_kib(pid_t pid);
std::optional<std::uint64_t> peak_resident_kib(pid_t pid);

}  // namespace vc::bench
