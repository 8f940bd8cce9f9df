/*
 * Plays the window's operating system side for tests. Methods that act on the window add a short
 * text to one list, and most also update the field that the matching query reads, so a test can
 * check both the order of steps and the state they lead to. Queries and take_stacking_news leave
 * no entry. Fields written by the test directly leave none either, which is how it plays changes
 * made from outside.
 */
#pragma once

#include "platform/window_services.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
    // Empty until an order is set, which tells a window never placed from one placed at the
    // bottom.
    std::optional<platform::ZOrder> z_order;
    bool visible = false;
    bool is_minimised = false;
    platform::PixelRect rect{100, 100, 420, 640};
    std::optional<platform::PixelRect> monitor_area = platform::PixelRect{0, 0, 1920, 1040};
    std::optional<platform::PixelRect> desktop_area = platform::PixelRect{0, 0, 3840, 1040};
    // Empty means that no pointer state can be given.
    std::optional<platform::PointerState> pointer_state;
    std::optional<platform::PixelRect> covering;  // another window in front of ours, in screen pixels
    std::vector<platform::StackedWindow> above;
    std::optional<std::uint32_t> foreground;
    std::optional<bool> stacking_news;
    std::optional<platform::PngIcon> small_icon, big_icon;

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
    // Leaves z_order alone, so a test finds this call only in the list.
    void put_back_on_top() override { calls.push_back("back on top"); }
    void show_no_activate() override {
        visible = true;
        calls.push_back("show");
    }
    void hide() override {
        visible = false;
        calls.push_back("hide");
    }
    // Changes neither visible nor foreground; a test that needs those to follow sets them itself.
    void activate() override { calls.push_back("activate"); }
    bool minimised() const override { return is_minimised; }
    platform::AppliedStyles applied_styles() const override {
        // Built from the fields on each call, so a test can play a style lost behind the program's
        // back by changing a field. Topmost is false for NotTopmost, for Bottom and while no order
        // is set.
        return {click_through, no_activate, z_order == platform::ZOrder::Topmost};
    }
    platform::PixelRect window_rect() const override { return rect; }
    void set_window_rect(platform::PixelRect r) override {
        rect = r;
        // The entry carries no coordinates; those are read from rect, which holds the last move
        // only.
        calls.push_back("move");
    }
    std::optional<platform::PixelRect> monitor_work_area() const override { return monitor_area; }
    std::optional<platform::PixelRect> desktop_work_area() const override { return desktop_area; }
    std::optional<platform::PointerState> pointer() const override { return pointer_state; }
    bool owns_point(std::int32_t x, std::int32_t y) const override {
        // The right and bottom edges are exclusive: a covering window at x 100 with width 50 takes
        // 100 to 149, and 150 is ours again. Our own rect is not consulted, so without a covering
        // window each point counts as ours.
        return !covering || x < covering->x || y < covering->y || x >= covering->x + covering->width ||
               y >= covering->y + covering->height;
    }
    void apply_base_style(platform::ZOrder order) override {
        z_order = order;
        // Worded differently from set_z_order, so the list tells the base style from a later
        // change of order.
        calls.push_back(order == platform::ZOrder::Bottom ? "base style, bottom" : "base style, topmost");
    }
    void set_icons(const platform::PngIcon& small, const platform::PngIcon& big) override {
        small_icon = small;
        big_icon = big;
        calls.push_back("icons");
    }
    std::vector<platform::StackedWindow> windows_above(std::size_t limit) const override {
        // The limit is cut to the list's length, as an iterator past the end would be invalid: a
        // limit of 5 with two windows gives both, a limit of 1 the first.
        return {above.begin(), above.begin() + static_cast<std::ptrdiff_t>(std::min(limit, above.size()))};
    }
    std::optional<std::uint32_t> foreground_process() const override { return foreground; }
    // No answer, as on Windows, unless a test announces changes; a take leaves no news behind.
    std::optional<bool> take_stacking_news() override {
        // Copied before the reset: true is returned once and false after that, while an empty
        // value stays empty.
        const std::optional<bool> news = stacking_news;
        if (stacking_news) stacking_news = false;
        return news;
    }
    // Only looks: the news stays for the next take_stacking_news.
    std::optional<bool> stacking_news_waiting() const override { return stacking_news; }
};

}  // namespace vc::test
