/*
 * Feeds an InputCollector the events of a window by hand and reads the result through state(). A
 * frame starts with begin_frame, which drops what belongs to one frame (presses, releases, typed
 * text, wheel) and keeps what lasts (held keys and buttons, pointer position). Events must
 * therefore come after begin_frame, and state must be read before the next one.
 */
#include "platform/input_collector.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vc::platform {
namespace {

TEST(InputCollector, PressedLastsOneFrameWhileHeldLastsUntilRelease) {
    InputCollector input;
    input.begin_frame();
    input.key_down(Key::A);
    input.key_down(Key::Enter);
    // The release ends held but must leave pressed alone, or a tap shorter than a frame would go
    // unseen.
    input.key_up(Key::Enter);  // tapped within the frame
    EXPECT_TRUE(input.state().pressed(Key::A));
    EXPECT_TRUE(input.state().held(Key::A));
    EXPECT_TRUE(input.state().pressed(Key::Enter));
    EXPECT_FALSE(input.state().held(Key::Enter));

    input.begin_frame();
    EXPECT_FALSE(input.state().pressed(Key::A));
    EXPECT_TRUE(input.state().held(Key::A));
    EXPECT_FALSE(input.state().pressed(Key::Enter));

    // A repeated key_down counts as a new press although no key_up came between, so holding a key
    // yields further presses.
    input.key_down(Key::A);  // auto-repeat while held
    EXPECT_TRUE(input.state().pressed(Key::A));

    input.begin_frame();
    input.key_up(Key::A);
    EXPECT_FALSE(input.state().held(Key::A));
    EXPECT_FALSE(input.state().pressed(Key::A));
    EXPECT_TRUE(input.state().keys_held.none());
}

TEST(InputCollector, ButtonsReportPressAndReleaseOfTheFrame) {
    InputCollector input;
    input.begin_frame();
    input.button_down(MouseButton::Left);
    // A release without a press is still reported, and held simply stays false.
    input.button_up(MouseButton::Right);  // pressed over another window, released over ours
    EXPECT_TRUE(input.state().pressed(MouseButton::Left));
    EXPECT_TRUE(input.state().held(MouseButton::Left));
    EXPECT_TRUE(input.state().released(MouseButton::Right));
    EXPECT_FALSE(input.state().held(MouseButton::Right));

    input.begin_frame();
    EXPECT_FALSE(input.state().pressed(MouseButton::Left));
    EXPECT_TRUE(input.state().held(MouseButton::Left));
    EXPECT_FALSE(input.state().released(MouseButton::Right));

    // Press and release are recorded separately, so neither erases the other. Held follows the
    // last event, here the press.
    input.button_up(MouseButton::Left);
    input.button_down(MouseButton::Left);  // a quick second click
    EXPECT_TRUE(input.state().released(MouseButton::Left));
    EXPECT_TRUE(input.state().pressed(MouseButton::Left));
    EXPECT_TRUE(input.state().held(MouseButton::Left));
}

TEST(InputCollector, TypedTextAndWheelAccumulateWithinAFrameOnly) {
    InputCollector input;
    input.begin_frame();
    // One call for each code point; the emoji is a single char32_t.
    for (const char32_t c : std::u32string_view(U"hé🙂")) input.character(c);
    input.scroll(0, 1);
    // Both axes add up: 0 + 0.5 and 1 + 2 = 3.
    input.scroll(0.5f, 2);
    input.pointer({12.5f, -3});
    EXPECT_EQ(input.state().typed, U"hé🙂");
    EXPECT_EQ(input.state().wheel, (Vec2{0.5f, 3}));

    input.begin_frame();
    EXPECT_TRUE(input.state().typed.empty());
    EXPECT_EQ(input.state().wheel, (Vec2{0, 0}));
    EXPECT_EQ(input.state().pointer, (Vec2{12.5f, -3}));  // the pointer is a position, not an event
}

}  // namespace
}  // namespace vc::platform
