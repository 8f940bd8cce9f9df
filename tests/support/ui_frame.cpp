#include "support/ui_frame.h"

#include "platform/os.h"
#include "support/fixed_advance_font.h"

namespace vc::test {

UiFrameTest::UiFrameTest()
    : windir_("WINDIR", platform::path_to_utf8(windows_.path())), fonts(fixed_advance_fonts()) {}

void UiFrameTest::next_frame() {
    canvas.calls.clear();
    ui::UiInput fresh;
    fresh.pointer_x = input.pointer_x;
    fresh.pointer_y = input.pointer_y;
    fresh.pointer_present = input.pointer_present;
    fresh.button_held = input.button_held;
    input = fresh;
    state.hover = false;
    state.press_taken = false;
}

void UiFrameTest::press_at(float x, float y) {
    input.pointer_x = x;
    input.pointer_y = y;
    input.pointer_present = true;
    input.button_held = true;
    input.pressed = true;
}

void UiFrameTest::press_on(const DrawnText& text) { press_at(text.x + text.width / 2, text.baseline - 4); }

}  // namespace vc::test
