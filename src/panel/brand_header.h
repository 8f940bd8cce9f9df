#pragma once

#include "app/app.h"
#include "platform/canvas.h"
#include "settings/theme.h"

// The word-mark at the top left of the title bar and of the settings panel: logo, "VESKORA" and " CHAT" in the
// theme's title font, and the version when there is room. Narrow windows shrink it and drop the logo, then the
// version.
namespace vc::panel {

// Draws it from x at baseline y with text size `size` in `width` pixels, keeping `reserve` pixels at the right
// end free of the version; returns the width used.
float draw_brand_header(app::App& app, platform::Canvas& canvas, const settings::Theme& theme, float x, float y,
                        float size, float width, float reserve);

}  // namespace vc::panel
