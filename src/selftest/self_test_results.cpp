/*
 * Collects step verdicts and turns them into an indented JSON file. Steps are appended to a vector
 * the caller owns, and its order becomes the order in the file. The whole text is built before the
 * write starts.
 */
#include "selftest/self_test_results.h"

#include "platform/os.h"

#include <nlohmann/json.hpp>

namespace vc::selftest {

void selftest_step(std::vector<SelfTestStep>& results, std::string_view name, bool passed, std::string detail) {
    results.push_back({std::string(name), passed, std::move(detail)});
}

// The size test comes first, so both index accesses stay in range; a swapped pair or a third name
// fails.
bool selftest_theme_names_ok(std::span<const std::string> names) {
    return names.size() == 2 && names[0] == "Selbsttest" && names[1] == "Selbsttest (2)";
}

std::string list_text(std::span<const std::string> items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        text += '"' + items[i] + '"';
    }
    return text + "]";
}

std::string list_text(const std::vector<bool>& items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        text += items[i] ? "true" : "false";
    }
    return text + "]";
}

std::string result_file_text(std::span<const SelfTestStep> results) {
    // nlohmann::json keeps its keys sorted, which is the order the file is read in.
    nlohmann::json steps = nlohmann::json::array();
    // Starting from an explicit array makes a run without steps give [] and not null.
    for (const SelfTestStep& r : results) {
        steps.push_back({{"step", r.step}, {"passed", r.passed}, {"detail", r.detail}});
    }
    const nlohmann::json file{{"version", 1}, {"steps", std::move(steps)}};
    // A detail cut inside a UTF-8 sequence must still give a readable file.
    return file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool write_result_file(const std::filesystem::path& path, std::span<const SelfTestStep> results) {
    // A bare file name has no parent to create. The folder result is dropped because the write
    // alone decides the return value.
    if (path.has_parent_path()) (void)platform::create_folders(path.parent_path());
    return platform::write_file_synced(path, result_file_text(results)).has_value();
}

}  // namespace vc::selftest
