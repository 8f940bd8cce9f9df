#pragma once

#include "app/app.h"
#include "app/wait_hint.h"
#include "platform/shell.h"

namespace vc::app {

// One turn of the program on the UI thread, in a fixed order: clock and scale, commands, worker results, timed
// checks, input, drawing, autosave. Never blocks. Returns how long the loop may wait before the next turn.
// The drawing is left out, and the shell told to present nothing, when nothing that shows changed since the last
// drawn frame (frame_needs_drawing); the test modes draw every frame.
WaitHint frame(App& app, platform::Shell& shell);

// What a frame found new before drawing.
struct FrameNews {
    bool commands = false;  // a tray or hotkey command ran
    bool worker_results = false;  // a chat event, an update event or a file dialog's answer was taken
    bool input = false;  // input over the window changed since the last drawn frame
};

// Whether the frame has to draw: always in the test modes, on the first frame and after the window system lost the
// picture; else on news, input (a press, a release, typing, the wheel, a change of the held keys or buttons, a
// move of the pointer over the window), in the frame after one that took input or ran a command, on a new size,
// scale or minimised state, a running fade or toast, a due timed event, and while the window is hovered, dragged
// or shows the panel or a dialog.
bool frame_needs_drawing(const App& app, const platform::Shell& shell, const FrameNews& news);

// A display-scale change that large invalidates every cached layout; smaller wobbles are ignored.
inline constexpr float kScaleChangeThreshold = 0.01f;

}  // namespace vc::app
