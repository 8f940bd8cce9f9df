#pragma once

#include "app/app.h"
#include "panel/dialog.h"
#include "platform/canvas.h"
#include "platform/shell.h"
#include "render/font_set.h"
#include "ui/ui_input.h"

#include <string>
#include <vector>

// The front dialog over the dimmed window: a card sized to its texts, centred, with its buttons at the bottom.
namespace vc::panel {

struct DialogButtonBox {
    float x = 0;
    float y = 0;
    float width = 0;
};

struct DialogLayout {
    float card_x = 0;
    float card_y = 0;
    float card_width = 0;
    float card_height = 0;
    float padding = 0;
    float inner_width = 0;
    std::vector<std::string> title_lines;  // upper case
    std::vector<std::string> body_lines;   // cut to the window, the last kept line ending in " …"
    bool stacked = false;                  // one button per row
    std::vector<DialogButtonBox> buttons;  // 34 high each
};

inline constexpr float kDialogButtonHeight = 34;

// `window`: the window's size in logical pixels.
DialogLayout layout_dialog(render::FontSet& fonts, const DialogDescription& description, platform::Vec2 window);

// Draws the front dialog, unless the overlay is active or none is queued, and carries out the button pressed, or
// what Escape stands for. `input` is the frame's unmasked input.
void draw_dialog(app::App& app, platform::Shell& shell, const ui::UiInput& input);

}  // namespace vc::panel
