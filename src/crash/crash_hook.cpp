#include "crash/crash_hook.h"

#include "crash/crash_folder.h"
#include "platform/crash_hook.h"
#include "texts/version.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

namespace vc::crash {
namespace {

// How long a report may take before the process ends without it.
constexpr unsigned kReportSeconds = 5;

// What fatal_error hands to the terminate handler on its own thread. Only a pointer, so that reading it from a
// signal handler never runs a thread_local constructor; the record is never freed, as the process is ending.
struct FatalCall {
    std::string message;
    std::string file;
    std::uint32_t line = 0;
};
thread_local const FatalCall* fatal_call = nullptr;

// One report per process: the first failing thread writes it; a failure inside the report itself, or on another
// thread meanwhile, only waits for the process to end.
std::atomic<bool> reporting{false};
thread_local bool reporting_here = false;

std::thread::id main_thread;

std::optional<std::string> current_exception_text() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return std::nullopt;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        if (text != nullptr) return std::string(text);
    } catch (...) {
    }
    return std::nullopt;
}

void report_once(Failure failure) {
    if (reporting_here) return;
    reporting_here = true;
    if (reporting.exchange(true)) {
        std::this_thread::sleep_for(std::chrono::seconds(kReportSeconds + 1));
        return;
    }
    failure.thread_name = std::this_thread::get_id() == main_thread ? "main" : "";
    failure.backtrace = platform::capture_backtrace();
    platform::run_bounded([](void* f) { crash_hook(*static_cast<const Failure*>(f)); }, &failure, kReportSeconds);
}

[[noreturn]] void on_terminate() {
    try {
        Failure failure{std::nullopt, "?", 0, {}, {}};
        if (fatal_call != nullptr) {
            failure.message = fatal_call->message;
            failure.file = fatal_call->file;
            failure.line = fatal_call->line;
        } else {
            failure.message = current_exception_text();
        }
        report_once(std::move(failure));
    } catch (...) {
        // Out of memory while reporting: the process ends without a report.
    }
    platform::end_after_fatal_error();
}

// A fault has no place in the sources: the report names the fault, at "?:0".
void on_fault(std::string_view name) {
    try {
        report_once(Failure{std::string(name), "?", 0, {}, {}});
    } catch (...) {
    }
}

}  // namespace

void crash_hook(const Failure& failure) { write_crash_report(failure); }

void install_crash_hook() {
    main_thread = std::this_thread::get_id();
    // Built now, on a healthy thread, rather than inside a fault.
    (void)texts::windows_version();
    std::set_terminate(on_terminate);
    platform::install_fault_handler(on_fault);
}

void fatal_error(std::string_view message, std::source_location where) {
    fatal_call = new FatalCall{std::string(message), where.file_name(), where.line()};
    std::terminate();
}

}  // namespace vc::crash
