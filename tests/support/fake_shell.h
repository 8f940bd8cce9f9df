/*
 * Lets a test play the window system without a window. The test writes the fields, runs a frame of
 * the code under test against the Shell interface, then reads back what the frame changed. Getters
 * return the fields as they are at that moment and setters just store, so nothing moves by itself:
 * time stands still until the test advances the clock.
 */
#pragma once

#include "platform/shell.h"
#include "support/fake_canvas.h"

#include <string>
#include <vector>

namespace vc::test {

// A Shell whose clock, scale, window and input are plain fields the test sets; drawing goes to a FakeCanvas.
class FakeShell : public platform::Shell {
public:
    double clock = 0.0;
    float scale = 1.0f;
    // Physical pixels. The drawable size is this rectangle's size, so resizing the window resizes
    // the drawing area at once.
    platform::PixelRect rect{0, 0, 420, 640};
    platform::PixelSize max_size{16384, 16384};
    double refresh_hz = 60;
    bool is_visible = true;
    bool is_minimised = false;
    bool floating = false;
    bool close_held = false;
    // Set by the test alone; hold_close does not touch it, so the request and the hold can be
    // checked apart.
    bool close_asked = false;
    std::vector<platform::MonitorInfo> screens{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
    platform::NativeWindow window{1, nullptr};
    platform::InputState input_state;
    // Empty until a test or the code under test puts a text there.
    std::optional<std::string> clipboard;
    platform::CursorShape cursor = platform::CursorShape::Arrow;
    bool stopped = false;
    bool present_skipped = false;  // by the frame; the test clears it between frames
    bool lost = false;
    double wait = 0.0;  // the last wait asked for before the next frame
    FakeCanvas drawing;

    double time() const override { return clock; }
    float display_scale() const override { return scale; }
    platform::PixelSize drawable_size() const override { return {rect.width, rect.height}; }
    platform::Vec2 logical_size() const override {
        // Pixels divided by the scale: 420 by 640 at scale 2 is 210 by 320 logical units. The
        // scale must not be 0.
        return {static_cast<float>(rect.width) / scale, static_cast<float>(rect.height) / scale};
    }
    platform::PixelRect window_rect() const override { return rect; }
    // Stored as given, without limiting it to max_size, so a test sees the exact rectangle that
    // was asked for.
    void set_window_rect(platform::PixelRect r) override { rect = r; }
    platform::PixelSize max_window_size() const override { return max_size; }
    double refresh_rate() const override { return refresh_hz; }
    void show() override { is_visible = true; }
    void hide() override { is_visible = false; }
    bool visible() const override { return is_visible; }
    bool minimised() const override { return is_minimised; }
    void set_floating(bool on_top) override { floating = on_top; }
    void set_focus_on_show(bool) override {}
    std::vector<platform::MonitorInfo> monitors() const override { return screens; }
    platform::NativeWindow native_window() const override { return window; }
    // A reference to the field itself: input the test changes later shows through a reference
    // taken earlier.
    const platform::InputState& input() const override { return input_state; }
    std::optional<std::string> clipboard_text() const override { return clipboard; }
    void set_clipboard_text(std::string_view utf8) override { clipboard = std::string(utf8); }
    void set_cursor(platform::CursorShape shape) override { cursor = shape; }
    void hold_close(bool hold) override { close_held = hold; }
    bool close_requested() const override { return close_asked; }
    platform::Canvas& canvas() override { return drawing; }
    void skip_present() override { present_skipped = true; }
    bool picture_lost() const override { return lost; }
    void wait_before_next_frame(double seconds) override { wait = seconds; }
    // Only raises the flag; a test that loops over frames has to look at it to end.
    void stop() override { stopped = true; }
};

}  // namespace vc::test
