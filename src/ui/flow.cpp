/*
 * Lays items out greedily in one pass, with a running left edge and row top that each item
 * advances.
 */
#include "ui/flow.h"

#include <algorithm>

namespace vc::ui {

std::vector<FlowPlace> flow_rows(std::span<const float> widths, float x, float y, float width, float row_step) {
    constexpr float kGap = 6;
    std::vector<FlowPlace> places;
    float left = x, top = y;
    for (const float wanted : widths) {
        const float w = std::min(wanted, width);
        // From x 0 in width 100, widths 60 and 40 wrap, as 66 + 40 passes 100.
        if (left > x && left + w > x + width) {
            left = x;
            top += row_step;
        }
        places.push_back({left, top, w});
        left += w + kGap;
    }
    return places;
}

}  // namespace vc::ui
