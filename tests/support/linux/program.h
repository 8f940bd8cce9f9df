#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vc::test {

// The real program started as a child process with extra environment entries, in a network namespace of its own
// (loopback only, so a normal run's requests to the chat and emote services never leave the machine); killed at
// the end of the test unless it ended by itself.
class Program {
public:
    Program(std::string path, std::vector<std::string> args, std::vector<std::string> env = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }
    // The exit code, or -1 when it did not end within the limit.
    int wait(std::chrono::seconds limit = std::chrono::seconds(60));

private:
    pid_t pid_ = -1;
    bool done_ = false;
    std::vector<std::string> env_;
};

}  // namespace vc::test
