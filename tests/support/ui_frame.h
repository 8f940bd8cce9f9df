#pragma once

#include "render/font_set.h"
#include "support/drawn_text.h"
#include "support/env.h"
#include "support/fake_canvas.h"
#include "support/temp_dir.h"
#include "ui/ui_context.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

// Widgets driven frame by frame on a recording canvas with the fixed-advance fonts: a layout 300 wide at x 16,
// clip band 0..640, the panel's accent.
namespace vc::test {

class UiFrameTest : public ::testing::Test {
protected:
    static constexpr float kX = 16, kWidth = 300;
    static constexpr platform::Color kAccent{7 / 255.0f, 160 / 255.0f, 248 / 255.0f, 1};

    UiFrameTest();

    ui::UiContext context(float y = 100) {
        return {input, state, fonts, canvas, time, accent, kX, kWidth, y, 0, 640};
    }

    // A fresh frame: nothing drawn, no input but the pointer's place and the held button, per-frame state cleared.
    void next_frame();

    // The pointer goes down at (x, y) in this frame.
    void press_at(float x, float y);

    // The pointer goes down in the middle of a drawn text.
    void press_on(const DrawnText& text);

    std::optional<DrawnText> drawn(std::string_view text, std::uint32_t slot, float size) {
        return find_text(canvas, fonts, text, slot, size);
    }

    TempDir windows_;
    ScopedEnv windir_;
    render::FontSet fonts;
    FakeCanvas canvas;
    ui::UiState state;
    ui::UiInput input;
    double time = 0;
    platform::Color accent = kAccent;
};

}  // namespace vc::test
