#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// The measured program as a direct child of this process, so its pid names its own /proc entry. Killed when the
// object goes.
namespace vc::bench {

class ProgramProcess {
public:
    // `env` entries ("NAME=value") replace inherited ones of the same name. Standard output and error go to
    // `log_file`.
    ProgramProcess(const std::filesystem::path& program, const std::vector<std::string>& env,
                   const std::filesystem::path& log_file);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // False once the program has ended (it is reaped then).
    bool running();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace vc::bench
