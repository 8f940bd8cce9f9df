#pragma once

#include "ui/ui_input.h"

// What the user does to the widgets' input from one frame to the next.
namespace vc::test {

// The input of the frame after `input` when the user does nothing new: the pointer stays where it was and the
// button as it was held; no press, keys, typing or wheel.
inline ui::UiInput next_input(const ui::UiInput& input) {
    ui::UiInput next;
    next.pointer_x = input.pointer_x;
    next.pointer_y = input.pointer_y;
    next.pointer_present = input.pointer_present;
    next.button_held = input.button_held;
    return next;
}

// The primary button goes down at (x, y) in this frame.
inline void press_input_at(ui::UiInput& input, float x, float y) {
    input.pointer_x = x;
    input.pointer_y = y;
    input.pointer_present = true;
    input.button_held = true;
    input.pressed = true;
}

}  // namespace vc::test
