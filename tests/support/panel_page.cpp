/*
 * Drives a settings page by building a fresh context around the fixture's lasting state for each
 * frame. Input is set between frames: next_frame first, then a press, then frame, because
 * next_frame replaces the input.
 */
#include "support/panel_page.h"

#include "platform/os.h"
#include "support/fixed_advance_font.h"
#include "support/frame_input.h"

#include <utility>

namespace vc::test {

PanelPageTest::PanelPageTest(PageFunction page)
    : windir_("WINDIR", platform::path_to_utf8(windows_.path())), page_(std::move(page)) {
    app.run_mode = app::RunMode::SelfTest;
    app.fonts = fixed_advance_fonts();
    app.settings.language = "en";
}

panel::PageFlags PanelPageTest::frame() {
    canvas.calls.clear();
    ui::UiContext ui{input, app.ui, app.fonts, canvas, app.frame_time, panel::kPanelAccent, kX, kWidth, kTop, 0, 2000};
    panel::PageContext context{app, ui, german(), actions};
    const panel::PageFlags flags = page_(context);
    end_y = ui.y;
    return flags;
}

void PanelPageTest::next_frame() {
    // frame() clears the canvas but not the actions, so frames drawn without this call in between
    // pile theirs up.
    actions.clear();
    input = next_input(input);
    app.ui.hover = false;
    app.ui.press_taken = false;
}

void PanelPageTest::press_at(float x, float y) {
    press_input_at(input, x, y);
}

panel::PageFlags PanelPageTest::press_and_frame(std::string_view text, std::uint32_t slot, float size,
                                                std::size_t nth) {
    next_frame();
    frame();
    const auto found = drawn(text, slot, size, nth);
    // Drops the actions of the frame that only located the text, leaving those of the press.
    next_frame();
    if (!found) {
        ADD_FAILURE() << "not drawn: " << text;
        return {};
    }
    press_input_on(input, *found);
    return frame();
}

}  // namespace vc::test
