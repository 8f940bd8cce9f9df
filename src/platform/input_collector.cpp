/*
 * Folds window events into one InputState, which state() hands out by reference. Held sets follow
 * the latest down or up event, while pressed, released, typed and wheel data gather until
 * begin_frame() clears them, so that call has to come before a frame's events, not between them
 * and their reader.
 */
#include "platform/input_collector.h"

namespace vc::platform {
namespace {

std::size_t bit(Key key) { return static_cast<std::size_t>(key); }
std::size_t bit(MouseButton button) { return static_cast<std::size_t>(button); }

}  // namespace

void InputCollector::begin_frame() {
    state_.keys_pressed.reset();
    state_.typed.clear();
    state_.buttons_pressed.reset();
    state_.buttons_released.reset();
    state_.wheel = {};
}

void InputCollector::key_down(Key key) {
    state_.keys_held.set(bit(key));
    state_.keys_pressed.set(bit(key));
}

// A key pressed and let go within one frame is no longer held but still counts as pressed.
void InputCollector::key_up(Key key) { state_.keys_held.reset(bit(key)); }

void InputCollector::button_down(MouseButton button) {
    state_.buttons_held.set(bit(button));
    state_.buttons_pressed.set(bit(button));
}

void InputCollector::button_up(MouseButton button) {
    // A release without a press (the button went down over another window) still ends a drag.
    state_.buttons_held.reset(bit(button));
    state_.buttons_released.set(bit(button));
}

void InputCollector::character(char32_t c) { state_.typed.push_back(c); }

void InputCollector::scroll(float dx, float dy) {
    // Several scroll events in a frame add up: 1 and then 2 give 3.
    state_.wheel.x += dx;
    state_.wheel.y += dy;
}

void InputCollector::pointer(Vec2 logical) { state_.pointer = logical; }

}  // namespace vc::platform
