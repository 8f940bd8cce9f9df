#pragma once

#include "platform/shell.h"

#include <cstdint>
#include <variant>

// A move or resize of the main window by the pointer, kept in App between frames.
namespace vc::app {

struct ScreenPoint {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The window edges under the pointer, or the ones that follow it during a resize.
struct Edges {
    bool left = false, right = false, top = false, bottom = false;
    bool any() const { return left || right || top || bottom; }
    friend bool operator==(const Edges&, const Edges&) = default;
};

struct MoveDrag {
    platform::PixelRect start_window;
    ScreenPoint start_cursor;
};

struct ResizeDrag {
    Edges edges;
    ScreenPoint start_cursor;
    platform::PixelRect start_window;
};

using DragState = std::variant<std::monostate, MoveDrag, ResizeDrag>;

}  // namespace vc::app
