/*
 * Saves a variable's old value, changes it, and puts the old state back on destruction, both
 * writes going through one helper.
 */
#include "support/env.h"

#include <cstdlib>

namespace vc::test {
namespace {

void set_env(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value) {
        // With 0 instead of 1, a variable that already exists would keep its old value.
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
#endif
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // Copied before the write, which may invalidate getenv's pointer; an unset variable leaves
    // saved_ without a value.
    if (const char* old = std::getenv(name_.c_str())) saved_ = old;
    set_env(name_, value);
}

ScopedEnv::~ScopedEnv() { set_env(name_, saved_); }

}  // namespace vc::test
