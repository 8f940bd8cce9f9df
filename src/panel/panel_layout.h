#pragma once

#include "render/font_set.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// Where the settings panel's tab bar, page pills and scrollbar go for a window size. Logical pixels.
namespace vc::panel {

inline constexpr float kHeaderHeight = 52;
inline constexpr float kFooterHeight = 60;

struct TabPlace {
    float x = 0, y = 0, width = 0, height = 0;
    float label_width = 0;  // at the bar's text size, slot 2
};

// The three tabs in one row, or in three rows when their labels do not fit the width at any size.
struct TabBar {
    std::size_t rows = 1;
    float text_size = 12.5f;
    float bottom = 0;  // where the tab area ends
    std::array<TabPlace, 3> tabs{};
};

TabBar tab_bar(render::FontSet& fonts, const std::array<std::string_view, 3>& labels, float width);

struct PillPlace {
    float x = 0, y = 0, width = 0;
};

// The seven page pills from `top`, wrapped; the help pill starts a row of its own whenever the whole set does
// not fit in one.
struct PagePills {
    std::vector<PillPlace> pills;
    float bottom = 0;
};

PagePills page_pills(render::FontSet& fonts, const std::array<std::string_view, 7>& labels, float width, float top);

// The scroll range and thumb of a view `view_height` high over content `content_height` high.
struct ScrollGeometry {
    float max_scroll = 0;
    float track = 0;
    float thumb = 0;
};

ScrollGeometry scroll_geometry(float content_height, float view_height);

// Whole wheel notches of this frame's movement; what is short of a notch stays in `rest` for later frames.
int wheel_notches(float wheel, float& rest);

}  // namespace vc::panel
