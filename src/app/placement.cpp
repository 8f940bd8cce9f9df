#include "app/placement.h"

#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vc::app {

namespace {

constexpr std::int32_t kLogicalWidth = 420;
constexpr std::int32_t kLogicalHeight = 640;
constexpr std::int64_t kMonitorInset = 20;

// Work-area arithmetic is done in 64 bits so that no input overflows; results are brought back into range.
std::int32_t clamp_i32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Left, top, right, bottom, as the window system compares rectangles.
struct Edges {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

Edges edges_of(const Rect& r) { return {r.x, r.y, std::int64_t{r.x} + r.w, std::int64_t{r.y} + r.h}; }

bool overlaps(const Edges& a, const Edges& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

std::int32_t scaled_length(float scale, std::int32_t length) {
    const float value = scale * static_cast<float>(length);
    if (std::isnan(value)) return 0;
    // Compared as floats: i32 max rounds up to 2^31 there, which is exactly the first value out of range.
    if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

Rect test_mode_placement(const Rect& work_area, float scale) {
    return Rect{clamp_i32(std::int64_t{work_area.x} + 60), clamp_i32(std::int64_t{work_area.y} + 60),
                scaled_length(scale, kLogicalWidth), scaled_length(scale, kLogicalHeight)};
}

Rect default_placement(const Rect& work_area, float scale) {
    const Edges area = edges_of(work_area);
    const std::int64_t w = std::min<std::int64_t>(scaled_length(scale, kLogicalWidth), std::int64_t{work_area.w} - 48);
    const std::int64_t h = std::min<std::int64_t>(scaled_length(scale, kLogicalHeight), std::int64_t{work_area.h} - 48);
    const std::int64_t x = area.right - w - 24;
    const std::int64_t y = area.top + std::max<std::int64_t>(0, work_area.h - h) / 2;
    return Rect{clamp_i32(x), clamp_i32(y), clamp_i32(w), clamp_i32(h)};
}

bool rect_on_monitor(const Rect& window, std::span<const Rect> monitors) {
    Edges inset{
        std::int64_t{window.x} + kMonitorInset,
        std::int64_t{window.y} + kMonitorInset,
        std::int64_t{window.x} + std::max(window.w, 40) - kMonitorInset,
        std::int64_t{window.y} + std::max(window.h, 40) - kMonitorInset,
    };
    // A window of 40 pixels or less insets to an empty rectangle; the system then looks at its top-left pixel.
    if (inset.right <= inset.left || inset.bottom <= inset.top) {
        inset.right = inset.left + 1;
        inset.bottom = inset.top + 1;
    }
    return std::ranges::any_of(monitors, [&](const Rect& monitor) { return overlaps(inset, edges_of(monitor)); });
}

Rect normal_placement(const Rect& saved, const Rect& work_area, float scale, std::span<const Rect> monitors) {
    if (saved.x != settings::kNoWindowPosition && rect_on_monitor(saved, monitors)) return saved;
    return default_placement(work_area, scale);
}

}  // namespace vc::app
