#pragma once

#include "app/app.h"
#include "app/startup.h"
#include "platform/shell.h"
#include "support/picture.h"

#include <functional>
#include <string>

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

// A self-test run until the window has settled (0.3 s and 10 frames): that frame is saved as `file` and handed to
// `check`. Fails the test when the window never got there.
void settled_picture(const std::string& file, const std::function<void(app::App&)>& prepare,
                     const std::function<void(app::App&, platform::Shell&, const Picture&)>& check);

}  // namespace vc::test
