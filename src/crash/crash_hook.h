#pragma once

#include "crash/report.h"

#include <source_location>
#include <string_view>

// The process-wide fatal-error hook: whatever ends the program abnormally (an internal error, an uncaught
// exception, a fault the system raises) leaves one crash report, then the process ends at once.
namespace vc::crash {

// The hook's work for one failure: forwards to write_crash_report.
void crash_hook(const Failure& failure);

// Installs the hook for std::terminate (uncaught exceptions, fatal_error) and the system's fatal faults,
// replacing any earlier one. Call once, from the main thread, before other threads start: that thread's name in
// reports is "main".
void install_crash_hook();

// An internal error: the program cannot go on. With the hook installed this writes a report naming `message` and
// the caller's place; without it the process aborts as std::terminate does.
[[noreturn]] void fatal_error(std::string_view message,
                              std::source_location where = std::source_location::current());

}  // namespace vc::crash
