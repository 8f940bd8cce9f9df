// platform/crash_hook.h for Windows: SetUnhandledExceptionFilter and the C runtime's SIGABRT, CaptureStackBackTrace
// with module offsets, a helper thread as the bound of a report, the reparse-point-refusing NewFile for the file.
// [x] unhandled SEH exceptions (access violation, stack overflow, illegal instruction, ...)  [x] abort()
// [ ] symbol names: frames show as module + offset, to be resolved against the build's map file
#include "platform/crash_hook.h"

#include "platform/private_files.h"
#include "platform/windows/wide.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <span>
#include <string>

namespace vc::platform {
namespace {

constexpr DWORD kMaxFrames = 62;  // CaptureStackBackTrace's limit on older systems
constexpr UINT kAbortExitCode = 3;

std::atomic<FaultHandler> fault_handler{nullptr};

std::string_view exception_name(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "EXCEPTION_ACCESS_VIOLATION";
        case EXCEPTION_STACK_OVERFLOW: return "EXCEPTION_STACK_OVERFLOW";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "EXCEPTION_ILLEGAL_INSTRUCTION";
        case EXCEPTION_PRIV_INSTRUCTION: return "EXCEPTION_PRIV_INSTRUCTION";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
        case EXCEPTION_IN_PAGE_ERROR: return "EXCEPTION_IN_PAGE_ERROR";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "EXCEPTION_DATATYPE_MISALIGNMENT";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
        default: return "EXCEPTION";
    }
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* pointers) {
    const DWORD code = pointers && pointers->ExceptionRecord ? pointers->ExceptionRecord->ExceptionCode : 0;
    if (const FaultHandler handler = fault_handler.load()) handler(exception_name(code));
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

void on_abort(int) {
    if (const FaultHandler handler = fault_handler.load()) handler("SIGABRT");
    TerminateProcess(GetCurrentProcess(), kAbortExitCode);
}

// "module.exe+0x1a2b" for an address inside a loaded module; the bare address otherwise.
std::string frame_text(void* address) {
    std::array<char, 32> offset{};
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(address), &module) &&
        module != nullptr) {
        std::array<wchar_t, MAX_PATH> name{};
        const DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        std::wstring_view file(name.data(), length);
        if (const auto slash = file.find_last_of(L"\\/"); slash != std::wstring_view::npos) {
            file.remove_prefix(slash + 1);
        }
        const auto delta = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module);
        std::snprintf(offset.data(), offset.size(), "+0x%llx", static_cast<unsigned long long>(delta));
        return win::narrow(file) + offset.data();
    }
    std::snprintf(offset.data(), offset.size(), "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return offset.data();
}

struct BoundedWork {
    void (*work)(void*);
    void* context;
};

DWORD WINAPI run_work(void* parameter) {
    const auto* bounded = static_cast<const BoundedWork*>(parameter);
    bounded->work(bounded->context);
    return 0;
}

}  // namespace

void install_fault_handler(FaultHandler handler) {
    fault_handler.store(handler);
    SetUnhandledExceptionFilter(on_unhandled_exception);
    std::signal(SIGABRT, on_abort);
    // Room to write the report when the fault is a stack overflow.
    ULONG reserve = 64 * 1024;
    SetThreadStackGuarantee(&reserve);
}

std::string capture_backtrace() {
    std::array<void*, kMaxFrames> frames{};
    const USHORT count = CaptureStackBackTrace(0, kMaxFrames, frames.data(), nullptr);
    if (count == 0) return "unsupported backtrace";
    std::string text;
    for (USHORT i = 0; i < count; ++i) {
        if (i > 0) text += '\n';
        std::array<char, 16> index{};
        std::snprintf(index.data(), index.size(), "%3u: ", static_cast<unsigned>(i));
        text += index.data();
        text += frame_text(frames[i]);
    }
    return text;
}

void run_bounded(void (*work)(void*), void* context, unsigned seconds) {
    BoundedWork bounded{work, context};
    // A thread of its own, so that a report stuck on a lock the failed thread holds cannot outlast the bound.
    HANDLE thread = CreateThread(nullptr, 0, run_work, &bounded, 0, nullptr);
    if (thread == nullptr) {
        work(context);
        return;
    }
    WaitForSingleObject(thread, seconds * 1000);
    CloseHandle(thread);
}

std::expected<void, IoError> write_file_no_follow(const std::filesystem::path& path, std::string_view bytes) {
    auto file = NewFile::create(path);
    if (!file) return std::unexpected(file.error());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (auto written = file->write(std::span(data, bytes.size())); !written) return written;
    return file->close();
}

bool is_plain_file(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

void end_after_fatal_error() {
    TerminateProcess(GetCurrentProcess(), kAbortExitCode);
    ExitProcess(kAbortExitCode);
}

}  // namespace vc::platform
