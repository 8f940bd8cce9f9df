#pragma once

#include "app/app.h"
#include "platform/shell.h"
#include "selftest/self_test_results.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>

// The unattended self-test: a fixed script that drives the real application through its commands, modes, pages and
// files and judges each step from the application state and the drawing probes.
namespace vc::selftest {

struct Script;

// The script is resumable: each call runs it up to its next frame and draws that frame through the real frame
// function, so that the shell presents every frame between two calls, as in normal use.
class SelfTest {
public:
    // The result file goes to `output`.
    explicit SelfTest(std::filesystem::path output);
    ~SelfTest();
    SelfTest(const SelfTest&) = delete;
    SelfTest& operator=(const SelfTest&) = delete;

    // Nothing while the script still runs. Once it has ended, the result file is written (its temporary files are
    // gone by then) and every later call tells whether that file was written.
    std::optional<bool> run_self_test(app::App& app, platform::Shell& shell);

    // The verdicts so far, in the order the steps ran.
    std::span<const SelfTestStep> results() const;

private:
    std::unique_ptr<Script> script_;
};

}  // namespace vc::selftest
