#pragma once

#include "platform/shell.h"

// Turns a backend's window events into the per-frame InputState of the shell.
namespace vc::platform {

class InputCollector {
public:
    // Starts a frame: what was pressed, released, typed or scrolled belongs to the previous one; held stays.
    void begin_frame();

    void key_down(Key key);  // also each auto-repeat
    void key_up(Key key);
    void button_down(MouseButton button);
    void button_up(MouseButton button);
    void character(char32_t c);
    void scroll(float dx, float dy);
    void pointer(Vec2 logical);

    const InputState& state() const { return state_; }

private:
    InputState state_;
};

}  // namespace vc::platform
