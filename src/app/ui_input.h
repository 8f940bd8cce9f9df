#pragma once

#include "platform/canvas.h"
#include "platform/shell.h"
#include "ui/ui_input.h"

#include <functional>
#include <optional>
#include <string>

// Filling the widgets' input of one frame, and the masks that keep it from what lies behind a dialog or a card.
namespace vc::app {

using ui::UiInput;

// The pointer as polled, not from window messages: a click-through window receives none.
struct PointerPoll {
    platform::Vec2 position;    // logical pixels from the client area's top-left
    bool over_window = false;   // the window under the cursor is ours, not one in front of it
    bool primary_held = false;  // swapped buttons honoured
};

using ClipboardReader = std::function<std::optional<std::string>()>;

// Ctrl shortcuts swallow the characters they would type; AltGr arrives as Ctrl+Alt and types "@" or "€".
bool swallows_typing(const platform::InputState& in);

// `size`: the client area in logical pixels. The clipboard is read only for Ctrl+V.
UiInput make_ui_input(const platform::InputState& in, const PointerPoll& pointer, platform::Vec2 size,
                      const ClipboardReader& clipboard);

struct LogicalRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct InputMask {
    bool overlay_active = false;
    bool dialog_queued = false;
    std::optional<LogicalRect> whats_new_card;  // where the card was last drawn
};

// The copy the panel, or the overlay list and its chrome, receive; the dialog and the card get the input unmasked.
UiInput masked_input(UiInput input, const InputMask& mask);

}  // namespace vc::app
