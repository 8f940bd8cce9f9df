#pragma once

#include "platform/os.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// The operating system's side of the fatal-error hook: catching the faults no C++ handler sees, the stack text,
// writing the report without following links, and ending the process once it is written.
namespace vc::platform {

// Called once for a fault the system raised (a bad address, an illegal instruction, an abort): `name` is the
// fault's name ("SIGSEGV", "EXCEPTION_ACCESS_VIOLATION"). Runs on the faulting thread, on a stack of its own where
// the system allows one; when it returns, the process ends with the fault's default outcome.
using FaultHandler = void (*)(std::string_view name);

// Installs the handler for the fatal faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT on an alternate stack;
// the unhandled-exception filter on Windows), replacing any earlier one. Also loads what the first stack capture
// would otherwise load from inside a fault.
void install_fault_handler(FaultHandler handler);

// The calling thread's stack, one frame a line in the platform facility's own text form; "unsupported backtrace"
// when none can be had. Never switched off by the environment.
std::string capture_backtrace();

// Runs work(context) and returns when it is done or, at the latest, after `seconds`: a report that hangs (a heap
// lock held by the thread that failed) must not keep a failed process alive. On a time-out the process is already
// ending, so what still runs does not matter.
void run_bounded(void (*work)(void*), void* context, unsigned seconds);

// Creates or truncates `path` and writes `bytes`, refusing to follow a symbolic link or reparse point at the name.
std::expected<void, IoError> write_file_no_follow(const std::filesystem::path& path, std::string_view bytes);

// A regular file itself, not a link or reparse point to one, nor a folder or device.
bool is_plain_file(const std::filesystem::path& path);

// Ends the process at once after a fatal error: no unwinding, no destructors, no message. Elsewhere than Windows
// the process dies of SIGABRT, as an abort would; on Windows it exits with code 3, as abort() does.
[[noreturn]] void end_after_fatal_error();

}  // namespace vc::platform
