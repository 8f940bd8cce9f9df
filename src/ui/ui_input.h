#pragma once

#include <optional>
#include <string>

// What the widgets read of one frame's pointer and keyboard.
namespace vc::ui {

struct UiInput {
    std::u32string typed;              // code points typed this frame, in order
    std::optional<std::string> paste;  // Ctrl+V this frame: the clipboard's text
    float pointer_x = 0.0f;            // logical pixels from the window's top-left
    float pointer_y = 0.0f;
    float wheel = 0.0f;
    bool pointer_present = false;
    bool button_held = false;  // primary button, swapped buttons honoured
    bool pressed = false;      // the primary button went down this frame
    bool backspace = false;
    bool del = false;
    bool left = false;
    bool right = false;
    bool home = false;
    bool end = false;
    bool enter = false;  // also the keypad's Enter
    bool escape = false;
};

}  // namespace vc::ui
