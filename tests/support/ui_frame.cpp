/*
 * Prepares input, canvas and state between widget frames; look up drawn text before next_frame,
 * which clears the canvas.
 */
#include "support/ui_frame.h"

#include "platform/os.h"
#include "support/fixed_advance_font.h"
#include "support/frame_input.h"

namespace vc::test {

UiFrameTest::UiFrameTest()
    : windir_("WINDIR", platform::path_to_utf8(windows_.path())), fonts(fixed_advance_fonts()) {}

void UiFrameTest::next_frame() {
    canvas.calls.clear();
    input = next_input(input);
    state.hover = false;
    state.press_taken = false;
}

void UiFrameTest::press_at(float x, float y) {
    press_input_at(input, x, y);
}

// Text at x 16, 40 wide, with baseline 110 is pressed at (36, 106).
void UiFrameTest::press_on(const DrawnText& text) { press_at(text.x + text.width / 2, text.baseline - 4); }

}  // namespace vc::test
