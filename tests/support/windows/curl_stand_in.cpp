// Stands in for curl.exe in the child-process tests: prints each argument as CommandLineToArgvW reads it (UTF-8,
// each ended by a NUL), then does what its options ask:
//   --exit=N            exit with N
//   --sleep=MS          sleep that long before exiting
//   --flood=BYTES       print that many more bytes
//   --report-handle=H   print "inherited" when H (hex) is a signalled event here, else "not inherited"
// It also writes to standard error, which must never reach the output.
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void write_out(std::string_view bytes) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;  // keeps the terminating NUL as the separator
}

bool is_signalled_event(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return 100;
    int exit_code = 0;
    for (int i = 1; i < count; ++i) {
        const std::string argument = utf8(arguments[i]);
        write_out(argument);
        const std::string_view text(argument.c_str());
        const auto value = [&](std::string_view option) { return std::string(text.substr(option.size())); };
        if (text.starts_with("--exit=")) exit_code = std::atoi(value("--exit=").c_str());
        if (text.starts_with("--sleep=")) Sleep(static_cast<DWORD>(std::atoi(value("--sleep=").c_str())));
        if (text.starts_with("--flood=")) write_out(std::string(std::strtoul(value("--flood=").c_str(), nullptr, 10), 'x'));
        if (text.starts_with("--report-handle=")) {
            const auto handle = reinterpret_cast<HANDLE>(std::strtoull(value("--report-handle=").c_str(), nullptr, 16));
            write_out(is_signalled_event(handle) ? std::string_view("inherited\0", 10)
                                                 : std::string_view("not inherited\0", 14));
        }
    }
    const char noise[] = "noise on standard error";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), noise, sizeof noise - 1, &written, nullptr);
    LocalFree(arguments);
    return exit_code;
}
