#pragma once

#include "app/app.h"
#include "app/launch_options.h"
#include "app/placement.h"
#include "platform/shell.h"

namespace vc::app {

// The start-up on the shell's first frame: settings, drawing material, the main window's place and the
// window-side start-up. Nothing here fails the run; missing pieces are left absent.
App start_app(const LaunchOptions& options, RunMode mode, platform::Shell& shell);

// The same with the chat and emote services' addresses replaced before anything connects (tests start normal runs
// against local fakes).
struct ServiceEndpoints {
    net::SourceEndpoints sources;
    net::emotes::EmoteEndpoints emotes;
};
App start_app(const LaunchOptions& options, RunMode mode, platform::Shell& shell, const ServiceEndpoints& endpoints);

// The placement rectangle for this run (physical pixels), from the primary monitor's work area.
Rect initial_window_rect(const App& app, platform::Shell& shell);

}  // namespace vc::app
