#pragma once

#include "app/app.h"
#include "app/drag_state.h"
#include "app/ui_input.h"
#include "platform/shell.h"

#include <functional>

// The frame's input step and the window's own move and resize. The window is borderless and may be click-through,
// so the pointer is polled and the window moved by us rather than by the window system.
namespace vc::app {

// Logical pixels.
inline constexpr float kEdgeBand = 6.0f;
inline constexpr float kCornerReach = 16.0f;  // a band point this close to a corner belongs to both edges
inline constexpr float kGripSize = 18.0f;
inline constexpr float kTitleBarHeight = 34.0f;
inline constexpr float kMinWindowWidth = 220.0f;
inline constexpr float kMinWindowHeight = 160.0f;
inline constexpr double kDoublePressSeconds = 0.4;

// `p` and `size` in logical pixels; `p` is assumed to lie inside the window.
Edges edge_zones(platform::Vec2 p, platform::Vec2 size);
platform::CursorShape cursor_for(Edges zones);

platform::PixelRect dragged_rect(const MoveDrag& drag, ScreenPoint cursor);
// The minimum size is scaled, so a resize never makes the content smaller than at 100 %.
platform::PixelRect dragged_rect(const ResizeDrag& drag, ScreenPoint cursor, float scale);
// A minimised window is parked far off-screen; such a rectangle, or an empty one, is not worth saving.
bool storable_rect(platform::PixelRect rect);

// The client area in logical pixels at App.scale.
platform::Vec2 logical_size(const App& app, const platform::Shell& shell);
// Polled from the window services, so it is known even while clicks pass through; else from the shell.
ScreenPoint screen_cursor(const App& app, const platform::Shell& shell);

// Continues, ends or starts a drag, then sets the pointer shape. A press that starts an edge resize is cleared
// from `input` so that nothing else in the frame reacts to it.
void drag_step(App& app, platform::Shell& shell, UiInput& input, ScreenPoint cursor, bool primary_held);

// Maximises to the work area, or restores the rectangle from before; the window modes own it.
using MaximiseToggle = std::function<void(App&)>;

// A single press starts a move; a second one within 0.4 s toggles maximised and counts as no press for the next.
void title_bar_press(App& app, platform::Shell& shell, const MaximiseToggle& toggle);

// A press the title-bar buttons left: the grip starts a resize to the right and down, the title bar calls
// title_bar_press. True when it took the press.
bool chrome_press(App& app, platform::Shell& shell, const UiInput& input, const MaximiseToggle& toggle);

// Fills app.input and app.hovered, then runs the drag step.
void handle_input(App& app, platform::Shell& shell);

}  // namespace vc::app
