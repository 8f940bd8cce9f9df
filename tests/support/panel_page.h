#pragma once

#include "app/app.h"
#include "panel/page_context.h"
#include "support/drawn_text.h"
#include "support/env.h"
#include "support/fake_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string_view>

// One page of the settings panel driven frame by frame in a test mode App with the fixed-advance fonts, on a
// recording canvas: the content column of a 420-wide panel (x 16, width 388), clip band 0..2000, the panel's
// accent.
namespace vc::test {

class PanelPageTest : public ::testing::Test {
protected:
    static constexpr float kX = 16, kWidth = 388, kTop = 96;

    using PageFunction = std::function<panel::PageFlags(panel::PageContext&)>;

    explicit PanelPageTest(PageFunction page);

    // One frame of the page from the top, on a cleared canvas; what it pushed is in `actions`.
    panel::PageFlags frame();

    // Next frame's input: none but the pointer's place and the held button, and no actions.
    void next_frame();
    void press_at(float x, float y);
    // Draws the page without a press, then presses in the middle of the nth drawing of a text and draws the frame of that press.
    panel::PageFlags press_and_frame(std::string_view text, std::uint32_t slot, float size, std::size_t nth = 0);

    std::optional<DrawnText> drawn(std::string_view text, std::uint32_t slot, float size, std::size_t nth = 0) {
        return find_text(canvas, app.fonts, text, slot, size, nth);
    }
    bool german() const { return app.settings.language == "de"; }

    TempDir windows_;
    ScopedEnv windir_;
    app::App app;
    FakeCanvas canvas;
    ui::UiInput input;
    panel::PanelActions actions;
    float end_y = 0;  // the layout cursor after the last frame

private:
    PageFunction page_;
};

}  // namespace vc::test
