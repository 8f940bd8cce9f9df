/*
 * Turns made-up frames of pointer, button and key state into window moves, edge resizes, cursor
 * shapes and user-interface input, and checks the results. The fixture tests run handle_input
 * against two fakes: the pointer and the held button come from the window services, while the
 * press comes from the shell, which also holds the window rectangle and cursor shape. A drag lives
 * in app.drag between frames, so frames must be fed in order: a press starts it, later frames
 * follow the cursor, and the first one without the button ends it and may store the rectangle in
 * app.settings. The other tests call the calculation functions directly with tables of values.
 */
#include "app/app.h"
#include "app/ui_input.h"
#include "app/window_drag.h"
#include "support/fake_shell.h"
#include "support/fake_window_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vc::app {
namespace {

using platform::CursorShape;
using platform::Key;
using platform::MouseButton;
using platform::PixelRect;

constexpr Edges kNone{};
constexpr Edges kLeft{.left = true};
constexpr Edges kRight{.right = true};
constexpr Edges kTop{.top = true};
constexpr Edges kBottom{.bottom = true};
constexpr Edges kLeftTop{.left = true, .top = true};
constexpr Edges kRightTop{.right = true, .top = true};
constexpr Edges kLeftBottom{.left = true, .bottom = true};
constexpr Edges kRightBottom{.right = true, .bottom = true};

// Held and pressed keys are separate bit sets indexed by the Key value, so holding a key does not
// also press it. The paste test needs Ctrl in the first set and V in the second.
void hold(platform::InputState& in, Key key) { in.keys_held.set(static_cast<std::size_t>(key)); }
void press(platform::InputState& in, Key key) { in.keys_pressed.set(static_cast<std::size_t>(key)); }

// A main window whose cursor comes from the window services in screen pixels, as on the real target.
class WindowDragTest : public ::testing::Test {
protected:
    // app owns the fake services; window is a plain pointer into them and stays valid only while
    // app keeps them. The starting rectangle spans 100 to 520 across and 200 to 840 down, and the
    // expected numbers in the tests rest on these edges.
    WindowDragTest() {
        app.run_mode = RunMode::Normal;
        app.hwnd = shell.window;
        auto services = std::make_unique<test::FakeWindowServices>();
        window = services.get();
        window->pointer_state = platform::PointerState{};
        app.window_services = std::move(services);
        shell.rect = {100, 200, 420, 640};
    }
    // Shell and app must agree on the scale. The window grows with it so that its logical size
    // stays 420 x 640.
    void use_scale(float s) {
        shell.scale = s;
        app.scale = s;
        shell.rect = {100, 200, static_cast<std::int32_t>(420 * s), static_cast<std::int32_t>(640 * s)};
    }
    // One frame with the cursor at (x, y) physical pixels from the window's top-left as it was at the start.
    void frame_at(std::int32_t x, std::int32_t y, bool held, bool pressed = false, double time = 0.0) {
        // x and y reach the services unchanged, as screen pixels, so callers add the window's
        // origin themselves. The shell's input is rebuilt here, which makes a press last for one
        // frame; the held state travels with the pointer instead.
        app.frame_time = time;
        window->pointer_state = platform::PointerState{x, y, held};
        shell.input_state = {};
        if (pressed) shell.input_state.buttons_pressed.set(0);
        handle_input(app, shell);
    }
    // Moves the pointer without running a frame, for a test that calls handle_input itself.
    void set_cursor(std::int32_t x, std::int32_t y, bool held) {
        window->pointer_state = platform::PointerState{x, y, held};
    }

    test::FakeShell shell;
    test::FakeWindowServices* window = nullptr;
    App app;
};

// The bands are 6 units deep, measured in logical pixels. In a window 420 wide, x = 5.9 is in the
// left band and 6 is not, while 414 is in the right band and 413.9 is not.
TEST(EdgeZones, BandsAndCornersAtFullScale) {
    struct Case {
        platform::Vec2 p;
        Edges zones;
        CursorShape shape;
    };
    // A point in one band becomes a corner when it is also near the adjoining edge, further in
    // than that edge's own band. (3, 625) is 15 from the bottom and still a corner, but (16, 3) is
    // 16 from the left and only top. (10, 10) is near two edges but in neither band, so it has no
    // zone.
    const std::vector<Case> cases{
        {{3, 10}, kLeftTop, CursorShape::ResizeNWSE},     {{10, 3}, kLeftTop, CursorShape::ResizeNWSE},
        {{10, 10}, kNone, CursorShape::Arrow},            {{3, 300}, kLeft, CursorShape::ResizeEW},
        {{415, 630}, kRightBottom, CursorShape::ResizeNWSE}, {{300, 637}, kBottom, CursorShape::ResizeNS},
        {{300, 2}, kTop, CursorShape::ResizeNS},          {{414, 300}, kRight, CursorShape::ResizeEW},
        {{413.9f, 300}, kNone, CursorShape::Arrow},       {{5.9f, 300}, kLeft, CursorShape::ResizeEW},
        {{6, 300}, kNone, CursorShape::Arrow},            {{410, 5}, kRightTop, CursorShape::ResizeNESW},
        {{3, 625}, kLeftBottom, CursorShape::ResizeNESW}, {{16, 3}, kTop, CursorShape::ResizeNS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(edge_zones(c.p, {420, 640}), c.zones);
        EXPECT_EQ(cursor_for(c.zones), c.shape);
    }
}

TEST_F(WindowDragTest, ZonesAtOneAndAHalfUseLogicalPixelsAndSetTheCursorOnlyOnChange) {
    use_scale(1.5f);  // 630 x 960 physical, 420 x 640 logical
    struct Case {
        std::int32_t x, y;  // physical, from the window's top-left
        CursorShape shape;
    };
    const std::vector<Case> cases{
        {4, 15, CursorShape::ResizeNWSE},    // (2.7, 10): left and top
        {8, 450, CursorShape::ResizeEW},     // 5.3 < 6
        {9, 450, CursorShape::Arrow},        // 6.0: out of the band
        {15, 15, CursorShape::Arrow},        // (10, 10)
        {621, 450, CursorShape::ResizeEW},   // 414 = W - 6
        {620, 450, CursorShape::Arrow},      // 413.3
        {623, 945, CursorShape::ResizeNWSE}, // (415.3, 630)
        {450, 956, CursorShape::ResizeNS},   // (300, 637.3)
        {630, 450, CursorShape::Arrow},      // x = W: outside the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // Nothing is pressed or held, so no drag starts and the shape depends on the zone alone.
        frame_at(100 + c.x, 200 + c.y, false);
        EXPECT_EQ(shell.cursor, c.shape);
        EXPECT_EQ(app.cursor_shape, c.shape);
    }
    shell.cursor = CursorShape::Hand;  // something else changed it; the same shape again is not re-sent
    // The last row left Arrow in app.cursor_shape. This frame works out Arrow again, and since the
    // comparison is with that remembered value and not with the shell, Hand stays.
    frame_at(100 + 630, 200 + 450, false);
    EXPECT_EQ(shell.cursor, CursorShape::Hand);
}

TEST_F(WindowDragTest, AWindowInFrontOfOursTakesThePointer) {
    // The other window covers 100 to 150 across and 200 to 250 down in screen pixels. The first
    // press, at y = 230, falls under it; the second, at y = 500, does not.
    window->covering = PixelRect{100, 200, 50, 50};
    frame_at(100 + 3, 200 + 30, false, true);  // in our left band, but under the other window
    EXPECT_FALSE(app.input.pointer_present);
    EXPECT_FALSE(app.hovered);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(app.drag));
    EXPECT_EQ(shell.cursor, CursorShape::Arrow);

    // The button is reported as not held, yet the new drag is still there after the frame: the
    // frame that starts a drag does not also end it.
    frame_at(100 + 3, 200 + 300, false, true);  // the same band below it
    EXPECT_TRUE(app.input.pointer_present);
    EXPECT_TRUE(app.hovered);
    EXPECT_TRUE(std::holds_alternative<ResizeDrag>(app.drag));
}

TEST_F(WindowDragTest, NoZoneWhileNotHovered) {
    // In overlay mode the window does not count as hovered, so a press in the left band starts no
    // resize and stays in app.input for the interface.
    app.overlay_active = true;
    frame_at(100 + 3, 200 + 300, false, true);
    EXPECT_FALSE(app.hovered);
    EXPECT_TRUE(app.input.pointer_present);  // polled, so still known in overlay mode
    EXPECT_TRUE(app.input.pressed);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(app.drag));
    EXPECT_EQ(shell.cursor, CursorShape::Arrow);
}

// The smallest window is 220 x 160 logical pixels, multiplied by the scale: 330 x 240 at 1.5 and
// 275 x 200 at 1.25. The edge opposite the dragged one stays put, so at the minimum the origin is
// worked back from it: 520 - 220 = 300 for the left edge, 840 - 160 = 680 for the top.
TEST(ResizeMinimums, EveryEdgeAndCornerStopsAtTheScaledMinimum) {
    const PixelRect start{100, 200, 420, 640};
    struct Case {
        Edges edges;
        std::int32_t dx, dy;
        float scale;
        PixelRect expected;
    };
    const std::vector<Case> cases{
        {kLeft, 1000, 0, 1.0f, {300, 200, 220, 640}},  // the right edge stays at 520
        {kLeft, -50, 0, 1.0f, {50, 200, 470, 640}},
        {kRight, -1000, 0, 1.0f, {100, 200, 220, 640}},
        {kRight, 30, 99, 1.0f, {100, 200, 450, 640}},  // dy ignored
        {kTop, 0, 1000, 1.0f, {100, 680, 420, 160}},   // the bottom edge stays at 840
        {kBottom, 0, -1000, 1.0f, {100, 200, 420, 160}},
        {kLeftTop, 1000, 1000, 1.0f, {300, 680, 220, 160}},
        {kRightTop, -1000, 1000, 1.0f, {100, 680, 220, 160}},
        {kLeftBottom, 1000, -1000, 1.0f, {300, 200, 220, 160}},
        {kRightBottom, -1000, -1000, 1.5f, {100, 200, 330, 240}},
        {kLeftTop, 1000, 1000, 1.25f, {245, 640, 275, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " at " << c.scale);
        // A drag keeps the cursor and rectangle it began with, and the result is worked out from
        // those, not from the previous frame. Stopping at the minimum therefore loses no movement
        // when the cursor comes back.
        const ResizeDrag drag{c.edges, {500, 500}, start};
        EXPECT_EQ(dragged_rect(drag, {500 + c.dx, 500 + c.dy}, c.scale), c.expected);
    }
}

TEST_F(WindowDragTest, EdgeResizeFollowsTheCursorAndReleaseOutsideStoresTheRectangle) {
    // A stored rectangle marks the window as maximised. A resize that changes the window has to
    // drop it.
    app.restore_rect = PixelRect{0, 0, 1920, 1040};
    frame_at(100 + 2, 200 + 300, true, true);
    EXPECT_FALSE(app.input.pressed);  // taken by the resize
    ASSERT_TRUE(std::holds_alternative<ResizeDrag>(app.drag));

    // The cursor has moved 998 to the right, far more than the width of 420, so the left edge
    // stops at 520 - 220 = 300. Nothing is saved while the button is down.
    frame_at(100 + 1000, 200 + 300, true);  // far right, outside the window
    EXPECT_EQ(shell.rect, (PixelRect{300, 200, 220, 640}));
    EXPECT_EQ(shell.cursor, CursorShape::ResizeEW);  // the drag's own edges, though the pointer is outside
    EXPECT_FALSE(app.settings_dirty);

    app.frame_time = 7.0;
    // The cursor goes another 100 pixels right in the frame of the release. The width is already
    // at its minimum, so x = 300 and width 220 are what gets stored, with the frame time as
    // dirty_since.
    set_cursor(100 + 1100, 200 + 300, false);
    shell.input_state = {};
    handle_input(app, shell);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(app.drag));
    EXPECT_FALSE(app.restore_rect);
    EXPECT_EQ(app.settings.win_x, 300);
    EXPECT_EQ(app.settings.win_w, 220);
    EXPECT_EQ(app.settings.win_h, 640);
    EXPECT_TRUE(app.settings_dirty);
    EXPECT_EQ(app.dirty_since, 7.0);
}

TEST_F(WindowDragTest, DragEndKeepsWhatShouldNotBeSaved) {
    struct Case {
        const char* what;
        RunMode mode;
        bool minimised;
        PixelRect end_rect;
    };
    // Windows parks minimised windows at -32000, -32000, so such a position says nothing about
    // where the user wants the window. A width of 0 is just as useless at the next start.
    const std::vector<Case> cases{
        {"test mode", RunMode::Screenshot, false, {10, 10, 420, 640}},
        {"minimised", RunMode::Normal, true, {10, 10, 420, 640}},
        {"parked", RunMode::Normal, false, {-32000, -32000, 160, 28}},
        {"empty", RunMode::Normal, false, {10, 10, 0, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.run_mode = c.mode;
        app.settings_dirty = false;
        app.settings.win_x = 5;
        shell.is_minimised = c.minimised;
        // The drag is planted with its start cursor at (0, 0), where the next frame also puts the
        // pointer. Nothing moves, so the drag ends on exactly the row's rectangle.
        app.drag = MoveDrag{c.end_rect, {0, 0}};
        frame_at(0, 0, false);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(app.drag));
        EXPECT_FALSE(app.settings_dirty);
        EXPECT_EQ(app.settings.win_x, 5);
    }
}

TEST_F(WindowDragTest, AnUnchangedRectangleKeepsTheWindowMaximised) {
    app.restore_rect = PixelRect{1, 2, 3, 4};
    // Start and release are both at (500, 500), so the window ends where it began. A plain click
    // on the title bar of a maximised window must not make it forget the rectangle to go back to.
    app.drag = MoveDrag{shell.rect, {500, 500}};
    frame_at(500, 500, false);
    EXPECT_TRUE(app.restore_rect);
}

TEST_F(WindowDragTest, TitleBarPressesMoveMaximiseMoveRestore) {
    int toggles = 0;
    // The toggle only counts its calls, so the window keeps its size here and the later positions
    // stay simple to work out.
    const MaximiseToggle toggle = [&](App&) { ++toggles; };
    // chrome_press works on the input that handle_input has just filled, so the frame must run
    // first. The point is taken from the current rectangle because the window moves during the
    // test.
    auto title_press = [&](double time) {
        frame_at(shell.rect.x + 200, shell.rect.y + 20, true, true, time);
        return chrome_press(app, shell, app.input, toggle);
    };
    auto release = [&] { frame_at(shell.rect.x + 200, shell.rect.y + 20, false); };

    ASSERT_TRUE(title_press(1.0));
    ASSERT_TRUE(std::holds_alternative<MoveDrag>(app.drag));
    // The press was at (300, 220) on screen and the cursor is now at (350, 250), which takes the
    // window from (100, 200) to (150, 230).
    frame_at(100 + 250, 200 + 50, true);  // +50, +30
    EXPECT_EQ(shell.rect, (PixelRect{150, 230, 420, 640}));
    EXPECT_EQ(shell.cursor, CursorShape::Arrow);
    // The release frame still applies its own movement before the drag ends. Counted from the
    // press it is +60, +20, giving (160, 220), and that position is stored, not the one of the
    // frame before.
    frame_at(100 + 260, 200 + 40, false);  // released at +60, +20
    EXPECT_EQ(shell.rect, (PixelRect{160, 220, 420, 640}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(app.drag));
    EXPECT_EQ(app.settings.win_x, 160);
    EXPECT_EQ(app.settings.win_y, 220);

    // A second press 0.3 s after the first makes a pair: it calls the toggle and starts no move.
    ASSERT_TRUE(title_press(1.3));
    EXPECT_EQ(toggles, 1);  // maximised
    EXPECT_TRUE(std::holds_alternative<std::monostate>(app.drag));

    ASSERT_TRUE(title_press(1.5));  // the pair is used up: a single press again
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(std::holds_alternative<MoveDrag>(app.drag));
    release();

    // The press at 1.5 began a new pair, and this one follows it by 0.35 s, so the toggle is
    // called again.
    ASSERT_TRUE(title_press(1.85));
    EXPECT_EQ(toggles, 2);  // restored

    ASSERT_TRUE(title_press(2.3));  // 0.45 s later: single
    EXPECT_EQ(toggles, 2);
}

TEST_F(WindowDragTest, GripPressesTakeTheEdgeBandsZonesWhenInOne) {
    const MaximiseToggle toggle = [](App&) { FAIL() << "no title-bar press here"; };
    struct Case {
        std::int32_t x, y;  // logical = physical at 100 %
        Edges edges;
    };
    // The first point is 3 from the right edge but 17 from the bottom, too far for a corner, so
    // the band's answer wins over the grip's. The second is 3 from the bottom and 10 from the
    // right, which is a corner.
    const std::vector<Case> cases{
        {420 - 3, 640 - 17, kRight},
        {420 - 10, 640 - 3, kRightBottom},
        {420 - 10, 640 - 10, kRightBottom},  // in no band: the grip's own resize
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The drag of the row before would otherwise still be running and take this frame.
        app.drag = std::monostate{};
        frame_at(100 + c.x, 200 + c.y, true, true);
        // In the first two rows handle_input has already begun the resize and taken the press, so
        // this call must leave the drag alone. In the third row this call starts it.
        chrome_press(app, shell, app.input, toggle);
        const auto* resize = std::get_if<ResizeDrag>(&app.drag);
        ASSERT_NE(resize, nullptr);
        EXPECT_EQ(resize->edges, c.edges);
        EXPECT_EQ(resize->start_cursor, (ScreenPoint{100 + c.x, 200 + c.y}));
        EXPECT_EQ(resize->start_window, shell.rect);
    }
    app.drag = std::monostate{};
    frame_at(100 + 200, 200 + 300, true, true);
    EXPECT_FALSE(chrome_press(app, shell, app.input, toggle));  // the chat area
}

TEST_F(WindowDragTest, WithoutAMainWindowThePointerComesFromTheShellAndNoDragRuns) {
    app.hwnd.reset();
    // A drag left over from before. With its start at (0, 0) and the pointer at (3, 300) it would
    // shift the window, so the unchanged rectangle at the end shows that it was dropped without
    // being applied.
    app.drag = MoveDrag{shell.rect, {0, 0}};
    shell.input_state = {};
    // This point lies in the left band, where a press on a main window would start a resize. The
    // button state has to be set in the shell's input too, as the window services are not asked.
    shell.input_state.pointer = {3, 300};
    shell.input_state.buttons_held.set(0);
    shell.input_state.buttons_pressed.set(0);
    handle_input(app, shell);
    EXPECT_TRUE(app.input.pointer_present);
    EXPECT_TRUE(app.input.button_held);
    EXPECT_TRUE(app.input.pressed);  // no edge resize took it
    EXPECT_TRUE(std::holds_alternative<std::monostate>(app.drag));
    EXPECT_EQ(shell.cursor, CursorShape::Arrow);
    EXPECT_EQ(shell.rect, (PixelRect{100, 200, 420, 640}));
}

// Ctrl alone means a shortcut, so the text is dropped. Windows reports AltGr as left Ctrl plus
// right Alt, and many keyboard layouts need it for @ and €, so Ctrl together with an Alt key lets
// the text through.
TEST(UiInputTyping, CtrlSwallowsTypingButAltGrDoesNot) {
    struct Case {
        const char* what;
        std::vector<Key> held;
        bool typed;
    };
    const std::vector<Case> cases{
        {"plain", {}, true},
        {"left ctrl", {Key::LeftControl}, false},
        {"right ctrl", {Key::RightControl}, false},
        {"altgr", {Key::LeftControl, Key::RightAlt}, true},
        {"ctrl alt", {Key::RightControl, Key::LeftAlt}, true},
        {"shift", {Key::LeftShift}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::InputState in;
        in.typed = U"@€";
        for (Key k : c.held) hold(in, k);
        const UiInput out = make_ui_input(in, {}, {420, 640}, [] { return std::optional<std::string>(); });
        EXPECT_EQ(out.typed, c.typed ? U"@€" : U"");
    }
}

TEST(UiInputTyping, CtrlVPastesTheClipboardOnlyThen) {
    int reads = 0;
    std::optional<std::string> clipboard = "hello";
    // Captures by reference, so the test can count the reads and later empty the clipboard under
    // the same reader.
    const ClipboardReader reader = [&] {
        ++reads;
        return clipboard;
    };
    platform::InputState in;
    in.typed = U"v";
    press(in, Key::V);
    // V without Ctrl is ordinary typing: there is no paste, and the clipboard is not even read.
    EXPECT_FALSE(make_ui_input(in, {}, {1, 1}, reader).paste);
    EXPECT_EQ(reads, 0);

    // V is still pressed from above; adding Ctrl turns it into a paste and swallows the typed v.
    hold(in, Key::RightControl);
    const UiInput out = make_ui_input(in, {}, {1, 1}, reader);
    EXPECT_EQ(out.paste, "hello");
    EXPECT_EQ(out.typed, U"");

    clipboard.reset();
    // The shortcut is pressed, but an empty clipboard leaves paste without a value.
    EXPECT_FALSE(make_ui_input(in, {}, {1, 1}, reader).paste);
}

TEST(UiInputFill, KeysWheelAndPointerPresence) {
    platform::InputState in;
    press(in, Key::KeypadEnter);
    press(in, Key::Delete);
    press(in, Key::Home);
    in.wheel = {0.5f, -2.0f};
    const auto none = [] { return std::optional<std::string>(); };
    // Only the vertical part of the wheel is passed on: {0.5, -2.0} gives -2.0. The keypad's Enter
    // counts as Enter.
    const UiInput keys = make_ui_input(in, {{10, 10}, true, true}, {420, 640}, none);
    EXPECT_TRUE(keys.enter && keys.del && keys.home);
    EXPECT_FALSE(keys.backspace || keys.left || keys.right || keys.end || keys.escape);
    EXPECT_EQ(keys.wheel, -2.0f);
    EXPECT_TRUE(keys.button_held);

    struct Case {
        PointerPoll poll;
        bool present;
    };
    // The window includes its left and top edges but not its right and bottom ones: (419.9, 639.9)
    // is inside and x = 420 is outside. The poll's second value can rule the pointer out even at a
    // point inside.
    const std::vector<Case> cases{
        {{{0, 0}, true, false}, true},
        {{{419.9f, 639.9f}, true, false}, true},
        {{{420, 10}, true, false}, false},
        {{{10, -0.1f}, true, false}, false},
        {{{10, 10}, false, false}, false},  // another window in front of ours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.poll.position.x << ", " << c.poll.position.y);
        EXPECT_EQ(make_ui_input({}, c.poll, {420, 640}, none).pointer_present, c.present);
    }
}

TEST(UiInputMask, DialogsAndTheWhatsNewCard) {
    // Every field is set, so whatever is missing after masking was removed by the mask.
    UiInput full;
    full.typed = U"x";
    full.paste = "p";
    full.pointer_x = 50;
    full.pointer_y = 60;
    full.wheel = 1;
    full.pointer_present = full.button_held = full.pressed = true;
    full.enter = full.escape = true;
    full.backspace = full.del = full.left = full.right = full.home = full.end = true;
    // A field focused behind the front layer must not lose or move anything by the editing keys.
    const auto no_editing_keys = [](const UiInput& in) {
        return !(in.backspace || in.del || in.left || in.right || in.home || in.end);
    };

    // In overlay mode a queued dialog masks nothing.
    const UiInput unmasked = masked_input(full, {.overlay_active = true, .dialog_queued = true, .whats_new_card = std::nullopt});
    EXPECT_TRUE(unmasked.pressed && unmasked.escape && unmasked.paste && unmasked.backspace && unmasked.end);

    // The dialog takes everything except button_held, so a release can still be noticed behind it.
    const UiInput dialog = masked_input(full, {.dialog_queued = true, .whats_new_card = std::nullopt});
    EXPECT_FALSE(dialog.pointer_present || dialog.pressed || dialog.enter || dialog.escape || dialog.paste);
    EXPECT_TRUE(dialog.typed.empty());
    EXPECT_EQ(dialog.wheel, 0.0f);
    EXPECT_TRUE(dialog.button_held);
    EXPECT_TRUE(no_editing_keys(dialog));

    struct Case {
        LogicalRect card;
        bool over;
    };
    // The pointer is at (50, 60). It sits on the first card's top-left corner and on the second's
    // bottom-right one (40 + 10, 50 + 10); the third card begins one unit to its right.
    const std::vector<Case> cases{
        {{50, 60, 10, 10}, true},  // edges included
        {{40, 50, 10, 10}, true},
        {{51, 0, 100, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.card.x << ", " << c.card.y);
        // The card takes the pointer, press and wheel only where it lies under the pointer. Escape
        // and the editing keys are removed wherever the pointer is, while Enter and paste still go
        // through.
        const UiInput card = masked_input(full, {.whats_new_card = c.card});
        EXPECT_FALSE(card.escape);
        EXPECT_EQ(card.pointer_present, !c.over);
        EXPECT_EQ(card.pressed, !c.over);
        EXPECT_EQ(card.wheel, c.over ? 0.0f : 1.0f);
        EXPECT_TRUE(card.enter && card.paste);
        EXPECT_TRUE(no_editing_keys(card));
    }
}

}  // namespace
}  // namespace vc::app
