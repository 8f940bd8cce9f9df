#pragma once

#include "app/app.h"
#include "platform/shell.h"

namespace vc::app {

// The frame's drawing: the settings panel, or the chat list with its chrome and the toast, each with the input
// masked from what lies in front of it; then the front layer.
void draw_content(App& app, platform::Shell& shell);

}  // namespace vc::app
