#pragma once

#include <optional>
#include <string>

namespace vc::test {

// Sets (or, given nothing, removes) an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();

private:
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace vc::test
