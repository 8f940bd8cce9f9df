#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The verdicts of a self-test run and the file they are handed over in.
namespace vc::selftest {

struct SelfTestStep {
    std::string step;
    bool passed = false;
    std::string detail;
    friend bool operator==(const SelfTestStep&, const SelfTestStep&) = default;
};

void selftest_step(std::vector<SelfTestStep>& results, std::string_view name, bool passed, std::string detail);

// The two names a theme file imported twice must get, in import order.
bool selftest_theme_names_ok(std::span<const std::string> names);

// ["a", "b"]: the list form the details write.
std::string list_text(std::span<const std::string> items);
std::string list_text(const std::vector<bool>& items);

// {"steps": [{"detail", "passed", "step"}, ...], "version": 1}, every object's keys sorted, indented by two spaces.
std::string result_file_text(std::span<const SelfTestStep> results);

// Writes the result file, creating its missing parent folders. False when it could not be written.
bool write_result_file(const std::filesystem::path& path, std::span<const SelfTestStep> results);

}  // namespace vc::selftest
