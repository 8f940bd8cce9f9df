#include "app/app_main.h"
#include "app/launch_options.h"
#include "app/crash_startup.h"
#include "icon/icon.h"
#include "platform/activation_guard.h"
#include "platform/os.h"
#include "platform/shell.h"
#include "platform/single_instance.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> command_line(int argc, char** argv) {
    if (auto line = vc::platform::windows_command_line()) return vc::app::split_windows_command_line(*line);
    return vc::app::arguments_from_argv(argc, argv);
}

vc::platform::WindowConfig window_config(vc::app::RunMode mode) {
    vc::platform::WindowConfig config;
    for (const std::uint32_t edge : {16u, 32u, 64u}) config.icons.push_back({edge, vc::icon::icon_rgba(edge)});
    // A test window must never take the focus from whatever the user is doing.
    config.focus_on_show = !vc::app::is_test_mode(mode);
    return config;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vc;
    const app::LaunchOptions options = app::parse_command_line(command_line(argc, argv));
    const app::RunMode mode = app::run_mode_for(options);
    if (mode == app::RunMode::Normal) {
        if (platform::claim_single_instance("VESKORAChatSingleInstance") == platform::InstanceClaim::AlreadyRunning) {
            return 0;
        }
        app::install_crash_hook();
    } else {
        // Unattended runs must never take the focus from what the user is doing.
        platform::refuse_window_activation();
    }
    // The frame callback must be copyable; the application state it drives is not.
    const auto body = std::make_shared<app::AppMain>(options, mode);
    const auto shell = platform::run_shell(window_config(mode), [body](platform::Shell& s) { (*body)(s); });
    return shell ? 0 : 1;
}
