#pragma once

#include "platform/window_services.h"

#include <optional>
#include <string>
#include <vector>

namespace vc::test {

// Records every call in order, with the window's state kept as plain fields the test can set and read.
class FakeWindowServices : public platform::WindowServices {
public:
    std::vector<std::string> calls;
    bool click_through = false;
    bool no_activate = false;
    std::optional<platform::ZOrder> z_order;
    bool visible = false;
    bool is_minimised = false;
    platform::PixelRect rect{100, 100, 420, 640};
    std::optional<platform::PixelRect> monitor_area = platform::PixelRect{0, 0, 1920, 1040};
    std::optional<platform::PixelRect> desktop_area = platform::PixelRect{0, 0, 3840, 1040};
    std::optional<platform::PointerState> pointer_state;

    void set_click_through(bool on) override {
        click_through = on;
        calls.push_back(on ? "click_through on" : "click_through off");
    }
    void set_no_activate(bool on) override {
        no_activate = on;
        calls.push_back(on ? "no_activate on" : "no_activate off");
    }
    void set_z_order(platform::ZOrder order) override {
        z_order = order;
        calls.push_back(order == platform::ZOrder::Topmost      ? "topmost"
                        : order == platform::ZOrder::NotTopmost ? "not topmost"
                                                                : "bottom");
    }
    void show_no_activate() override {
        visible = true;
        calls.push_back("show");
    }
    void hide() override {
        visible = false;
        calls.push_back("hide");
    }
    void activate() override { calls.push_back("activate"); }
    bool minimised() const override { return is_minimised; }
    platform::PixelRect window_rect() const override { return rect; }
    void set_window_rect(platform::PixelRect r) override {
        rect = r;
        calls.push_back("move");
    }
    std::optional<platform::PixelRect> monitor_work_area() const override { return monitor_area; }
    std::optional<platform::PixelRect> desktop_work_area() const override { return desktop_area; }
    std::optional<platform::PointerState> pointer() const override { return pointer_state; }
};

}  // namespace vc::test
