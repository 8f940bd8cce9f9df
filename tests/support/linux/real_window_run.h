#pragma once

#include "app/app.h"
#include "app/startup.h"
#include "platform/shell.h"

#include <functional>

// The real start-up and frame in a real window of the virtual X server, for tests that look at what the program
// drew or make it act on real input.
namespace vc::test {

struct RealWindowRun {
    app::RunMode mode = app::RunMode::SelfTest;
    app::ServiceEndpoints endpoints;  // where a normal run connects
};

// `prepare` sees the application after its start-up; `step` sees each frame after it was drawn and returns false
// to stop. Fails the test when the window cannot be opened.
void run_in_real_window(const RealWindowRun& run, const std::function<void(app::App&)>& prepare,
                        const std::function<bool(app::App&, platform::Shell&, int)>& step);

}  // namespace vc::test
