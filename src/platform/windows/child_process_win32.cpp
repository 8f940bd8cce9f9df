// Child processes for platform/child_process.h on Win32: CreateProcessW with an overlapped pipe for standard output.
// [x] %WINDIR%\System32\curl.exe (C:\Windows when WINDIR is unset), never a search or a command interpreter
// [x] command line quoted so that CommandLineToArgvW gives the arguments back unchanged; UTF-8 widened to UTF-16
// [x] no console window (CREATE_NO_WINDOW); standard input and error on NUL
// [x] only the pipe's and NUL's handles are inherited (PROC_THREAD_ATTRIBUTE_HANDLE_LIST)
// [x] output and time limits: TerminateProcess; exit code from GetExitCodeProcess
// [ ] processes the child starts itself are not ended with it (curl starts none)
#include "platform/child_process.h"

#include "platform/command_line.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace vc::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::unexpected<ChildProcessError> fail(ChildProcessErrorKind kind, std::string text) {
    return std::unexpected(ChildProcessError{kind, std::move(text)});
}

std::unexpected<ChildProcessError> cannot_start() {
    return fail(ChildProcessErrorKind::CannotStart, "curl could not be started");
}

std::wstring curl_path() {
    std::wstring windir = L"C:\\Windows";
    const DWORD size = GetEnvironmentVariableW(L"WINDIR", nullptr, 0);
    if (size > 1) {
        std::wstring value(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(L"WINDIR", value.data(), size);
        if (length > 0 && length < size) windir = value.substr(0, length);
    }
    while (windir.ends_with(L'\\')) windir.pop_back();
    return windir + L"\\System32\\curl.exe";
}

struct StdoutPipe {
    UniqueHandle read_end;   // ours, overlapped so that a read can wait with a time-out
    UniqueHandle write_end;  // the child's, inheritable
};

// Anonymous pipes cannot be read with a time-out, so the pipe is a named one with a name no one else uses.
std::optional<StdoutPipe> make_stdout_pipe() {
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\veskora-chat-curl-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial.fetch_add(1));
    StdoutPipe pipe;
    // FIRST_PIPE_INSTANCE: fails rather than joins should another process have taken the name first.
    pipe.read_end = UniqueHandle(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED |
                                                              FILE_FLAG_FIRST_PIPE_INSTANCE,
                                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                            1, 0, 65536, 0, nullptr));
    if (!pipe.read_end) return std::nullopt;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    pipe.write_end = UniqueHandle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!pipe.write_end) return std::nullopt;
    return pipe;
}

UniqueHandle open_nul() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return UniqueHandle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::expected<UniqueHandle, ChildProcessError> start_child(const std::wstring& program, std::wstring command_line, HANDLE output, HANDLE nul) {
    // Without a list every inheritable handle of the program would reach the child.
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<std::byte> storage(size);
    const auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return cannot_start();
    HANDLE inherited[] = {output, nul};
    if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                   nullptr, nullptr)) {
        DeleteProcThreadAttributeList(attributes);
        return cannot_start();
    }

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = nul;
    startup.lpAttributeList = attributes;
    PROCESS_INFORMATION info{};
    const BOOL created = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                        &startup.StartupInfo, &info);
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    if (!created) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return fail(ChildProcessErrorKind::CannotStart, "curl not found");
        }
        return cannot_start();
    }
    CloseHandle(info.hThread);
    return UniqueHandle(info.hProcess);
}

DWORD milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
}

// True when the object is signalled before the deadline.
bool wait_until(HANDLE object, Clock::time_point deadline) {
    for (;;) {
        if (WaitForSingleObject(object, milliseconds_until(deadline)) == WAIT_OBJECT_0) return true;
        if (Clock::now() >= deadline) return false;
    }
}

enum class ReadEnd { Eof, TimedOut, TooMuch, Failed };

ReadEnd read_all(HANDLE pipe, const ChildProcessRequest& request, Clock::time_point deadline, std::string& output) {
    const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) return ReadEnd::Failed;
    char buffer[65536];
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.get();
        // One byte beyond the limit is enough to know it is exceeded.
        const std::size_t left = request.output_limit - std::min(output.size(), request.output_limit);
        const DWORD want = static_cast<DWORD>(left < sizeof buffer ? left + 1 : sizeof buffer);
        if (!ReadFile(pipe, buffer, want, nullptr, &overlapped)) {
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE) return ReadEnd::Eof;
            if (error != ERROR_IO_PENDING) return ReadEnd::Failed;
            if (!wait_until(event.get(), deadline)) {
                CancelIoEx(pipe, &overlapped);
                DWORD ignored = 0;
                GetOverlappedResult(pipe, &overlapped, &ignored, TRUE);  // the buffer must outlive the read
                return ReadEnd::TimedOut;
            }
        }
        DWORD got = 0;
        if (!GetOverlappedResult(pipe, &overlapped, &got, FALSE)) {
            return GetLastError() == ERROR_BROKEN_PIPE ? ReadEnd::Eof : ReadEnd::Failed;
        }
        // A zero-byte read is a zero-byte write of the child, not the end.
        output.append(buffer, got);
        if (output.size() > request.output_limit) return ReadEnd::TooMuch;
    }
}

void end(HANDLE process) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
}

}  // namespace

ChildProcessResult run_system_curl(const ChildProcessRequest& request) {
    for (const std::string& argument : request.arguments) {
        // A NUL would silently cut the command line short.
        if (argument.find('\0') != std::string::npos) {
            return fail(ChildProcessErrorKind::CannotStart, "curl argument not valid");
        }
    }
    const std::wstring program = curl_path();
    std::wstring command_line = win::widen(windows_command_line(win::narrow(program), request.arguments));

    std::optional<StdoutPipe> pipe = make_stdout_pipe();
    const UniqueHandle nul = open_nul();
    if (!pipe || !nul) return cannot_start();

    const Clock::time_point deadline = Clock::now() + request.time_limit;
    const std::expected<UniqueHandle, ChildProcessError> started =
        start_child(program, std::move(command_line), pipe->write_end.get(), nul.get());
    pipe->write_end.close();  // so that the read sees the end once the child has gone
    if (!started) return std::unexpected(started.error());
    const HANDLE process = started->get();

    ChildProcessOutput result;
    switch (read_all(pipe->read_end.get(), request, deadline, result.output)) {
        case ReadEnd::Eof:
            break;
        case ReadEnd::TimedOut:
            end(process);
            return fail(ChildProcessErrorKind::TimedOut, "curl timed out");
        case ReadEnd::TooMuch:
            end(process);
            return fail(ChildProcessErrorKind::TooMuchOutput, "curl output too large");
        case ReadEnd::Failed:
            end(process);
            return fail(ChildProcessErrorKind::CannotStart, "curl output could not be read");
    }

    if (!wait_until(process, deadline)) {
        end(process);
        return fail(ChildProcessErrorKind::TimedOut, "curl timed out");
    }
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process, &exit_code)) {
        return fail(ChildProcessErrorKind::CannotStart, "curl ended abnormally");
    }
    result.exit_code = static_cast<int>(exit_code);
    return result;
}

}  // namespace vc::platform
