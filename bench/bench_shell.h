/*
 * Plays the part of the window for frame code, driven through public fields: the benchmark writes
 * clock, rect and input_state, and the overrides report them back. All drawing goes to one
 * BatchingCanvas that lives as long as the shell. Requests such as showing, hiding or waiting do
 * nothing, while set_window_rect does overwrite rect.
 */
#pragma once

#include "batching_canvas.h"
#include "platform/shell.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::bench {

// A window at scale 1 whose size the benchmark sets; drawing is batched as for the GPU, without one.
class BenchShell final : public platform::Shell {
public:
    // Time stands still until the benchmark assigns a new value, so the time a frame sees does not
    // depend on the machine's speed.
    double clock = 0.0;
    platform::PixelRect rect{0, 0, 420, 640};
    platform::InputState input_state;
    BatchingCanvas drawing;

    double time() const override { return clock; }
    float display_scale() const override { return 1.0f; }
    platform::PixelSize drawable_size() const override { return {rect.width, rect.height}; }
    // Equal to the drawable size only because display_scale is 1; with another scale the two would
    // have to differ by that factor.
    platform::Vec2 logical_size() const override {
        return {static_cast<float>(rect.width), static_cast<float>(rect.height)};
    }
    platform::PixelRect window_rect() const override { return rect; }
    void set_window_rect(platform::PixelRect r) override { rect = r; }
    // Only reported: set_window_rect stores what it is given without comparing it to this limit.
    platform::PixelSize max_window_size() const override { return {16384, 16384}; }
    double refresh_rate() const override { return 60; }
    void show() override {}
    void hide() override {}
    bool visible() const override { return true; }
    bool minimised() const override { return false; }
    void set_floating(bool) override {}
    void set_focus_on_show(bool) override {}
    std::vector<platform::MonitorInfo> monitors() const override { return {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}}; }
    platform::NativeWindow native_window() const override { return {}; }
    // A reference to the public field, so a change to input_state shows without another call.
    const platform::InputState& input() const override { return input_state; }
    std::optional<std::string> clipboard_text() const override { return std::nullopt; }
    void set_clipboard_text(std::string_view) override {}
    void set_cursor(platform::CursorShape) override {}
    void hold_close(bool) override {}
    bool close_requested() const override { return false; }
    platform::Canvas& canvas() override { return drawing; }
    void skip_present() override {}
    // Every frame draws, as if the window system had lost the picture: the benchmarks time the drawing.
    bool picture_lost() const override { return true; }
    // Returns at once, so frames follow each other as fast as they are computed and the refresh
    // rate paces nothing here.
    void wait_before_next_frame(double) override {}
    void stop() override {}
};

}  // namespace vc::bench
