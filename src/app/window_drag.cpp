/*
 * Moves and resizes the window by hand, from the press through each frame to the release, and
 * picks the cursor shape for its edges. Each frame handle_input polls the pointer, fills app.input
 * and lets drag_step continue a running drag or begin a resize at an edge; chrome_press begins the
 * drags of the grip and the title bar. The state lives in app.drag, which holds nothing, a move or
 * a resize, together with the window and cursor as they were at the press. Window rectangles and
 * screen cursors are in pixels, while widget input and edge zones are in logical units, with
 * app.scale between them.
 */
#include "app/window_drag.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vc::app {
namespace {

// The lowest x and y that storable_rect accepts: -29999 may be stored, -30000 may not.
constexpr std::int32_t kParkedPosition = -29999;

// Clamps before the cast, since converting a double outside the integer's range is undefined.
// Fractions are cut towards zero: 10.7 gives 10 and -10.7 gives -10.
std::int32_t saturate(double v) {
    return static_cast<std::int32_t>(std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

bool has_main_window(const App& app) { return app.hwnd.has_value(); }
bool dragging(const App& app) { return !std::holds_alternative<std::monostate>(app.drag); }

void set_cursor_shape(App& app, platform::Shell& shell, platform::CursorShape shape) {
    // drag_step asks for a shape every frame; the shell is called only when it differs from the
    // last one.
    if (shape == app.cursor_shape) return;
    shell.set_cursor(shape);
    app.cursor_shape = shape;
}

// The drag is cleared before the early return, so it ends even when the rectangle is not stored.
// Test modes, a minimised window and a rectangle that fails storable_rect leave the saved position
// as it was.
void end_drag(App& app, platform::Shell& shell, const platform::PixelRect& start) {
    const platform::PixelRect now = shell.window_rect();
    if (now != start) app.restore_rect.reset();  // moved or resized: no longer maximised
    app.drag = std::monostate{};
    if (app.run_mode != RunMode::Normal || shell.minimised() || !storable_rect(now)) return;
    app.settings.win_x = now.x;
    app.settings.win_y = now.y;
    app.settings.win_w = now.width;
    app.settings.win_h = now.height;
    mark_settings_changed(app);
}

// Runs a drag on; true while it still runs.
bool continue_drag(App& app, platform::Shell& shell, ScreenPoint cursor, bool primary_held) {
    // A copy, because end_drag replaces app.drag and the drag's own data with it. The window
    // follows the cursor once more on the frame of the release, before the drag ends.
    platform::PixelRect start;
    if (const auto* move = std::get_if<MoveDrag>(&app.drag)) {
        start = move->start_window;
        shell.set_window_rect(dragged_rect(*move, cursor));
    } else if (const auto* resize = std::get_if<ResizeDrag>(&app.drag)) {
        start = resize->start_window;
        shell.set_window_rect(dragged_rect(*resize, cursor, app.scale));
    } else {
        return false;
    }
    if (primary_held) return true;
    end_drag(app, shell, start);
    return false;
}

bool inside(platform::Vec2 p, platform::Vec2 size) { return p.x >= 0 && p.x < size.x && p.y >= 0 && p.y < size.y; }

}  // namespace

// A corner reaches further along the edges than the band is deep. With a band of 6 and a reach of
// 16, say, the point (10, 3) is in the top band and within the left reach, so left and top are
// both set; (10, 50) sets neither.
Edges edge_zones(platform::Vec2 p, platform::Vec2 size) {
    const float w = size.x, h = size.y;
    const bool near_top_or_bottom = p.y < kEdgeBand || p.y >= h - kEdgeBand;
    const bool near_left_or_right = p.x < kEdgeBand || p.x >= w - kEdgeBand;
    return {
        .left = p.x < kEdgeBand || (p.x < kCornerReach && near_top_or_bottom),
        .right = p.x >= w - kEdgeBand || (p.x >= w - kCornerReach && near_top_or_bottom),
        .top = p.y < kEdgeBand || (p.y < kCornerReach && near_left_or_right),
        .bottom = p.y >= h - kEdgeBand || (p.y >= h - kCornerReach && near_left_or_right),
    };
}

platform::CursorShape cursor_for(Edges z) {
    using platform::CursorShape;
    // Corners come first: they set two flags, and the tests for single sides below would match
    // them too.
    if ((z.left && z.top) || (z.right && z.bottom)) return CursorShape::ResizeNWSE;
    if ((z.right && z.top) || (z.left && z.bottom)) return CursorShape::ResizeNESW;
    if (z.left || z.right) return CursorShape::ResizeEW;
    if (z.top || z.bottom) return CursorShape::ResizeNS;
    return CursorShape::Arrow;
}

// Works from the press, not from the previous frame, so rounding and clamping do not add up. A
// window at x = 100 whose cursor went from 500 to 530 lands at 130. The sums are done in double,
// where 32-bit coordinates cannot overflow.
platform::PixelRect dragged_rect(const MoveDrag& drag, ScreenPoint cursor) {
    const auto& s = drag.start_window;
    return {saturate(static_cast<double>(s.x) + cursor.x - drag.start_cursor.x),
            saturate(static_cast<double>(s.y) + cursor.y - drag.start_cursor.y), s.width, s.height};
}

platform::PixelRect dragged_rect(const ResizeDrag& drag, ScreenPoint cursor, float scale) {
    const auto& s = drag.start_window;
    const double dx = static_cast<double>(cursor.x) - drag.start_cursor.x;
    const double dy = static_cast<double>(cursor.y) - drag.start_cursor.y;
    // The minimum is set in logical units, so it grows with the scale and is then cut to whole
    // pixels.
    const double min_w = saturate(static_cast<double>(scale) * kMinWindowWidth);
    const double min_h = saturate(static_cast<double>(scale) * kMinWindowHeight);
    const Edges& e = drag.edges;
    platform::PixelRect r = s;
    if (e.right) r.width = saturate(std::max(min_w, s.width + dx));
    // The width is limited first and x derived from the result. Take x = 100, width 300 and a
    // minimum of 200: dragging the left edge 150 to the right gives width 200, not 150, and x =
    // 200, so the right edge remains at 400. If right is set as well, left overrides its width.
    if (e.left) {
        r.width = saturate(std::max(min_w, s.width - dx));
        r.x = saturate(static_cast<double>(s.x) + s.width - r.width);  // the right edge stays put
    }
    if (e.bottom) r.height = saturate(std::max(min_h, s.height + dy));
    // The same for the height, with the bottom edge held in place.
    if (e.top) {
        r.height = saturate(std::max(min_h, s.height - dy));
        r.y = saturate(static_cast<double>(s.y) + s.height - r.height);
    }
    return r;
}

bool storable_rect(platform::PixelRect r) {
    return r.x >= kParkedPosition && r.y >= kParkedPosition && r.width >= 1 && r.height >= 1;
}

// Requires app.scale above zero.
platform::Vec2 logical_size(const App& app, const platform::Shell& shell) {
    const platform::PixelSize px = shell.drawable_size();
    return {static_cast<float>(px.width) / app.scale, static_cast<float>(px.height) / app.scale};
}

namespace {

// Empty without a window handle or window services; callers then fall back on the shell's own
// pointer.
std::optional<platform::PointerState> global_pointer(const App& app) {
    if (app.hwnd && app.window_services) return app.window_services->pointer();
    return std::nullopt;
}

ScreenPoint cursor_on_screen(const std::optional<platform::PointerState>& global, const platform::Shell& shell,
                             platform::PixelRect window) {
    if (global) return {global->x, global->y};
    const platform::Vec2 p = shell.input().pointer;
    const double s = shell.display_scale();
    // The shell's pointer is relative to the window, so it is scaled to pixels and added to the
    // window's origin: window at 200, pointer at 50, scale 1.5 gives 275.
    return {saturate(window.x + std::lround(p.x * s)), saturate(window.y + std::lround(p.y * s))};
}

// The frame looks at the pointer once: on X11 each question about it or the window is a round trip to the server.
struct FramePointer {
    PointerPoll poll;
    // In screen pixels, unlike poll.position, which is logical and relative to the client area.
    ScreenPoint cursor;
};

FramePointer poll_pointer(const App& app, const platform::Shell& shell) {
    const platform::InputState& in = shell.input();
    const platform::PixelRect r = shell.window_rect();
    const std::optional<platform::PointerState> global = global_pointer(app);
    FramePointer f{.poll = {.position = in.pointer, .over_window = true, .primary_held = in.held(platform::MouseButton::Left)},
                   .cursor = cursor_on_screen(global, shell, r)};
    if (!has_main_window(app)) return f;
    // The way back from the screen to logical units: cursor at 350, window at 200, scale 1.5 gives
    // 100.
    f.poll.position = {static_cast<float>(f.cursor.x - r.x) / app.scale, static_cast<float>(f.cursor.y - r.y) / app.scale};
    if (global) f.poll.primary_held = global->primary_down;
    // A window in front of ours under the cursor takes the pointer, even where ours lies beneath it.
    if (app.window_services) f.poll.over_window = app.window_services->owns_point(f.cursor.x, f.cursor.y);
    return f;
}

}  // namespace

ScreenPoint screen_cursor(const App& app, const platform::Shell& shell) {
    return cursor_on_screen(global_pointer(app), shell, shell.window_rect());
}

// A running drag comes first, and hover zones are looked at only when none runs or it has just
// ended. That lets a resize keep its cursor shape even when the pointer has left the edge. Without
// a main window any drag is dropped.
void drag_step(App& app, platform::Shell& shell, UiInput& input, ScreenPoint cursor, bool primary_held) {
    Edges zones;
    if (!has_main_window(app)) {
        app.drag = std::monostate{};
    } else if (continue_drag(app, shell, cursor, primary_held)) {
        if (const auto* resize = std::get_if<ResizeDrag>(&app.drag)) zones = resize->edges;
    } else {
        const platform::Vec2 p{input.pointer_x, input.pointer_y};
        const platform::Vec2 size = logical_size(app, shell);
        if (app.hovered && inside(p, size)) zones = edge_zones(p, size);
        if (input.pressed && zones.any()) {
            app.drag = ResizeDrag{zones, cursor, shell.window_rect()};
            // Taken out of the frame's input, so the press that starts a resize does not also
            // reach chrome_press or a widget.
            input.pressed = false;
        }
    }
    set_cursor_shape(app, shell, cursor_for(zones));
}

// The first press starts a move at once, without waiting to see whether a second follows. A second
// one within kDoublePressSeconds calls the toggle and starts no move.
void title_bar_press(App& app, platform::Shell& shell, const MaximiseToggle& toggle) {
    const double now = app.frame_time;
    if (now - app.last_title_press < kDoublePressSeconds) {
        app.last_title_press = -1.0;  // a third press counts as a single one
        if (has_main_window(app)) toggle(app);
        return;
    }
    app.last_title_press = now;
    if (has_main_window(app)) app.drag = MoveDrag{shell.window_rect(), screen_cursor(app, shell)};
}

// True means the press is used up, even without a main window, where no drag starts. The grip in
// the bottom right corner is tested before the title bar, so it wins if a very low window makes
// them overlap.
bool chrome_press(App& app, platform::Shell& shell, const UiInput& input, const MaximiseToggle& toggle) {
    if (!input.pressed || dragging(app)) return false;
    const platform::Vec2 size = logical_size(app, shell);
    const float x = input.pointer_x, y = input.pointer_y;
    if (x >= size.x - kGripSize && y >= size.y - kGripSize && x < size.x && y < size.y) {
        if (has_main_window(app)) {
            app.drag = ResizeDrag{{.right = true, .bottom = true}, screen_cursor(app, shell), shell.window_rect()};
        }
        return true;
    }
    if (y < kTitleBarHeight) {
        title_bar_press(app, shell, toggle);
        return true;
    }
    return false;
}

void handle_input(App& app, platform::Shell& shell) {
    const FramePointer pointer = poll_pointer(app, shell);
    app.input =
        make_ui_input(shell.input(), pointer.poll, logical_size(app, shell), [&] { return shell.clipboard_text(); });
    // Set before drag_step, which reads it to decide whether the edges react; with the overlay
    // active they do not.
    app.hovered = app.input.pointer_present && !app.overlay_active;
    drag_step(app, shell, app.input, pointer.cursor, pointer.poll.primary_held);
}

}  // namespace vc::app
