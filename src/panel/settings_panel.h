#pragma once

#include "app/app.h"
#include "platform/shell.h"
#include "ui/ui_input.h"

// The settings panel: it fills the window while it is open and is drawn, and acted on, once a frame.
namespace vc::panel {

// Draws the panel with the frame's (masked) input, then follows up on what the user did: re-layout, filtering,
// the deferred commands and, when asked, closing, which saves the settings at once.
void draw_settings_panel(app::App& app, platform::Shell& shell, const ui::UiInput& input);

}  // namespace vc::panel
