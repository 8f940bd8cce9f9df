#pragma once

#include "app/app.h"
#include "app/launch_options.h"
#include "app/placement.h"
#include "update/update_config.h"
#include "platform/shell.h"

#include <cstdint>

namespace vc::app {

// The start-up on the shell's first frame: settings, drawing material, the main window's place and the
// window-side start-up. Nothing here fails the run; missing pieces are left absent.
App start_app(const LaunchOptions& options, RunMode mode, platform::Shell& shell);

// The same with the chat and emote services' addresses replaced before anything connects (tests start normal runs
// against local fakes).
struct ServiceEndpoints {
    net::SourceEndpoints sources;
    net::emotes::EmoteEndpoints emotes;
    update::UpdateConfig updates;
};
App start_app(const LaunchOptions& options, RunMode mode, platform::Shell& shell, const ServiceEndpoints& endpoints);

// The title bar's and the task bar's icon sizes.
inline constexpr std::uint8_t kSmallIconEdge = 16;
inline constexpr std::uint8_t kBigIconEdge = 32;

// The main window's own style, its z-order until it is placed, and the program icon.
void prepare_main_window(App& app);

// The placement rectangle for this run (physical pixels), from the primary monitor's work area.
Rect initial_window_rect(const App& app, platform::Shell& shell);

}  // namespace vc::app
