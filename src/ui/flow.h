#pragma once

#include <span>
#include <vector>

// Items of given widths laid out left to right, 6 apart, wrapping into rows within a width.
namespace vc::ui {

struct FlowPlace {
    float x = 0;
    float y = 0;  // the row's top
    float width = 0;
};

// An item that would end past x + width starts a new row `row_step` lower unless it is the first of its row.
// No item is wider than the width.
std::vector<FlowPlace> flow_rows(std::span<const float> widths, float x, float y, float width, float row_step);

}  // namespace vc::ui
