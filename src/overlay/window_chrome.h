#pragma once

#include "app/app.h"
#include "app/ui_input.h"
#include "platform/canvas.h"
#include "settings/theme.h"

#include <optional>

// What the window shows around the chat when the panel is closed: the backgrounds, and in window mode the
// outline, the title bar with word-mark, status dots and three buttons, the resize grip and a button's tooltip.
namespace vc::overlay {

enum class ChromeButton : std::uint8_t { Hide, Overlay, Settings };

// The left edge of a title-bar button in a window `width` logical pixels wide; each is 26 x 25 at y = 4.
float button_x(ChromeButton button, float width);
// The button under the pointer, if any.
std::optional<ChromeButton> hovered_button(const app::UiInput& input, float width);

// Screenshot bands, the chroma-key fill, or in window mode the theme background with its dimming.
void draw_background(app::App& app, platform::Canvas& canvas, const settings::Theme& theme, float width,
                     float height);

// Outline, title bar, word-mark, status dots, buttons, grip and the hovered button's tooltip (window mode).
void draw_chrome(app::App& app, platform::Canvas& canvas, const settings::Theme& theme, const app::UiInput& input,
                 float width, float height);

}  // namespace vc::overlay
