/*
 * Builds the widgets' input for one frame from the shell's key and mouse state, the polled pointer
 * and, on Ctrl+V, the clipboard. From that full input a second function makes a reduced copy for
 * whatever lies behind a queued dialog or the card. The mask works on its own copy, so the
 * caller's full input stays usable for the front.
 */
#include "app/ui_input.h"

namespace vc::app {

using platform::Key;

bool swallows_typing(const platform::InputState& in) {
    const bool ctrl = in.held(Key::LeftControl) || in.held(Key::RightControl);
    const bool alt = in.held(Key::LeftAlt) || in.held(Key::RightAlt);
    return ctrl && !alt;
}

UiInput make_ui_input(const platform::InputState& in, const PointerPoll& pointer, platform::Vec2 size,
                      const ClipboardReader& clipboard) {
    UiInput out;
    out.pointer_x = pointer.position.x;
    out.pointer_y = pointer.position.y;
    // Left and top edges count as inside, right and bottom do not: in a client area 400 wide, x =
    // 399.5 is present and x = 400 is not.
    out.pointer_present = pointer.over_window && pointer.position.x >= 0.0f && pointer.position.x < size.x &&
                          pointer.position.y >= 0.0f && pointer.position.y < size.y;
    out.button_held = pointer.primary_held;
    out.pressed = in.pressed(platform::MouseButton::Left);
    out.wheel = in.wheel.y;
    if (!swallows_typing(in)) out.typed = in.typed;
    const bool ctrl = in.held(Key::LeftControl) || in.held(Key::RightControl);
    if (ctrl && in.pressed(Key::V)) out.paste = clipboard();
    out.backspace = in.pressed(Key::Backspace);
    out.del = in.pressed(Key::Delete);
    out.left = in.pressed(Key::Left);
    out.right = in.pressed(Key::Right);
    out.home = in.pressed(Key::Home);
    out.end = in.pressed(Key::End);
    out.enter = in.pressed(Key::Enter) || in.pressed(Key::KeypadEnter);
    out.escape = in.pressed(Key::Escape);
    return out;
}

namespace {

// A field that kept the focus behind a dialog or card must not lose characters to keys meant for the front.
void clear_editing_keys(UiInput& input) {
    input.backspace = false;
    input.del = false;
    input.left = false;
    input.right = false;
    input.home = false;
    input.end = false;
}

}  // namespace

UiInput masked_input(UiInput input, const InputMask& mask) {
    // Pointer position and button_held stay as they are; the card test below still needs the
    // position.
    if (!mask.overlay_active && mask.dialog_queued) {
        input.pointer_present = false;
        input.pressed = false;
        input.wheel = 0.0f;
        input.enter = false;
        input.escape = false;
        input.typed.clear();
        input.paste.reset();
        clear_editing_keys(input);
    }
    if (const auto& card = mask.whats_new_card) {
        input.escape = false;
        clear_editing_keys(input);
        // The card takes the pointer only where it lies, edges included: at x = 10 with width 100
        // it covers 10 to 110. Typed text, paste and Enter still pass.
        if (input.pointer_x >= card->x && input.pointer_x <= card->x + card->width && input.pointer_y >= card->y &&
            input.pointer_y <= card->y + card->height) {
            input.pointer_present = false;
            input.pressed = false;
            input.wheel = 0.0f;
        }
    }
    return input;
}

}  // namespace vc::app
