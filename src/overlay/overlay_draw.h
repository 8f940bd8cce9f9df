#pragma once

#include "app/app.h"
#include "app/ui_input.h"
#include "platform/shell.h"

// The frame's content while the settings panel is closed: background, chat list, the empty-list text and the
// new-messages pill, the window chrome (window mode), the overlay hint and the toast; then the presses on the pill,
// the buttons, the grip and the title bar. Sets animating and next_timed_event for the wait hint.
namespace vc::overlay {

void draw_overlay(app::App& app, platform::Shell& shell, const app::UiInput& input);

}  // namespace vc::overlay
