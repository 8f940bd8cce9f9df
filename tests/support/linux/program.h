#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vc::test {

// The real program started as a child process with extra environment entries, in a network namespace of its own
// (loopback only, so a normal run's requests to the chat and emote services never leave the machine); killed at
// the end of the test unless it ended by itself.
class Program {
public:
    // With stderr_file, what the program writes on its standard error goes there.
    Program(std::string path, std::vector<std::string> args, std::vector<std::string> env = {},
            std::optional<std::filesystem::path> stderr_file = std::nullopt);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }
    // The exit code, or -1 when it did not end within the limit.
    int wait(std::chrono::seconds limit = std::chrono::seconds(60));
    // Processor seconds (user and system) the program has used so far, its threads included.
    double cpu_seconds() const;

private:
    pid_t pid_ = -1;
    bool done_ = false;
    std::vector<std::string> env_;
};

}  // namespace vc::test
