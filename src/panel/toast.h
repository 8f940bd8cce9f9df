#pragma once

#include "app/app.h"
#include "platform/canvas.h"

#include <string>

// The toast: a short bubble near the top of the window that shows for 2.8 s and fades during its last half
// second. A new toast replaces the old one at once.
namespace vc::panel {

inline constexpr double kToastSeconds = 2.8;

void set_toast(app::App& app, std::string text);

// Draws the toast with its top at y in a window `width` logical pixels wide, and clears it once it has expired.
void draw_toast(app::App& app, platform::Canvas& canvas, float width, platform::Color accent, float y);

}  // namespace vc::panel
