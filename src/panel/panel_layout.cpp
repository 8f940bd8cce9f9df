/*
 * Computes where tabs, pills and scroll thumb stand, from measured text and the given sizes,
 * without drawing. Tabs take the first text size and row count that fits, and pills flow from left
 * to right into rows. No state is kept here; the wheel remainder belongs to the caller.
 */
#include "panel/panel_layout.h"

#include "render/text.h"

#include <algorithm>
#include <cmath>

namespace vc::panel {
namespace {

struct TabCandidate {
    std::size_t rows;
    float size;
};

constexpr std::array<TabCandidate, 4> kTabCandidates{{{1, 12.5f}, {1, 11}, {1, 10}, {3, 12}}};
constexpr TabCandidate kTabFallback{3, 10.5f};
constexpr float kTabPadding = 10;
constexpr float kPillPadding = 22;
constexpr float kPillGap = 6;
constexpr float kPillRowStep = 34;
constexpr std::size_t kHelpPill = 4;

bool tabs_fit(const std::array<float, 3>& widths, std::size_t rows, float width) {
    // Exact only for 1 or 3 rows, the counts used in the candidates; 2 rows would drop the third
    // tab.
    const std::size_t per_row = 3 / rows;
    for (std::size_t row = 0; row < rows; ++row) {
        float sum = 0;
        for (std::size_t i = row * per_row; i < (row + 1) * per_row; ++i) sum += widths[i] + kTabPadding;
        if (sum > width) return false;
    }
    return true;
}

std::array<float, 3> label_widths(render::FontSet& fonts, const std::array<std::string_view, 3>& labels,
                                  float size) {
    std::array<float, 3> widths{};
    for (std::size_t i = 0; i < 3; ++i) widths[i] = render::text_width(fonts, labels[i], render::kSlotBold, size);
    return widths;
}

}  // namespace

TabBar tab_bar(render::FontSet& fonts, const std::array<std::string_view, 3>& labels, float width) {
    TabCandidate chosen = kTabFallback;
    for (const TabCandidate& candidate : kTabCandidates) {
        // Earlier candidates win, so one row is tried down to size 10 before three rows; the
        // fallback is taken without a fit test.
        if (tabs_fit(label_widths(fonts, labels, candidate.size), candidate.rows, width)) {
            chosen = candidate;
            break;
        }
    }
    TabBar bar;
    bar.rows = chosen.rows;
    bar.text_size = chosen.size;
    const float row_height = chosen.rows == 1 ? 38.0f : 28.0f;
    bar.bottom = kHeaderHeight + static_cast<float>(chosen.rows) * row_height;
    const std::array<float, 3> widths = label_widths(fonts, labels, chosen.size);
    const std::size_t per_row = 3 / chosen.rows;
    for (std::size_t row = 0; row < chosen.rows; ++row) {
        float sum = 0;
        for (std::size_t i = row * per_row; i < (row + 1) * per_row; ++i) sum += widths[i];
        // Labels shrink when the row is too narrow for them, and share out what is left when it is wider.
        const float shrink = sum > 0 ? std::min(width / sum, 1.0f) : 1.0f;
        const float share = std::max((width - sum) / static_cast<float>(per_row), 0.0f);
        float x = 0;
        for (std::size_t i = row * per_row; i < (row + 1) * per_row; ++i) {
            TabPlace& tab = bar.tabs[i];
            tab.x = x;
            tab.y = kHeaderHeight + static_cast<float>(row) * row_height;
            // Labels of 90, 100 and 80 in a width of 300 share out 30, making tabs of 100, 110 and
            // 90; a sum of 400 scales each by 0.75 instead.
            tab.width = widths[i] * shrink + share;
            tab.height = row_height;
            tab.label_width = widths[i];
            x += tab.width;
        }
    }
    return bar;
}

PagePills page_pills(render::FontSet& fonts, const std::array<std::string_view, 7>& labels, float width, float top) {
    const float limit = width - 32;
    std::array<float, 7> widths{};
    float total = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        widths[i] = render::text_width(fonts, labels[i], render::kSlotSemiBold, 12) + kPillPadding;
        total += widths[i] + (i > 0 ? kPillGap : 0);
    }
    const bool split_at_help = total > limit;
    PagePills out;
    std::size_t row = 0;
    float x = 16;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Exact comparison works because x is set to 16 and otherwise only grows. It lets a pill
        // too wide for a row stay at the start of one instead of leaving an empty row.
        const bool first_of_row = x == 16;
        // With width 360 and pills of 60, the total is 456 against a limit of 328, so the fifth
        // pill starts a new row although it would end at 340, within 344.
        if (!first_of_row && (x + widths[i] > 16 + limit || (split_at_help && i == kHelpPill))) {
            ++row;
            x = 16;
        }
        out.pills.push_back({x, top + 10 + kPillRowStep * static_cast<float>(row), widths[i]});
        x += widths[i] + kPillGap;
    }
    out.bottom = top + 6 + kPillRowStep * static_cast<float>(row + 1);
    return out;
}

ScrollGeometry scroll_geometry(float content_height, float view_height) {
    ScrollGeometry g;
    g.max_scroll = std::max(content_height - view_height, 0.0f);
    g.track = view_height - 8;
    // Content of 2000 in a view of 400 gives 78.4; very long pages stop at 24, and content that
    // fits fills the track.
    g.thumb = std::max(view_height * g.track / std::max(content_height, view_height), 24.0f);
    return g;
}

int wheel_notches(float wheel, float& rest) {
    // Adding a non-finite value would spoil the remainder for later calls, so it is left
    // untouched.
    if (!std::isfinite(wheel)) return 0;
    rest += wheel;
    // Steps of 0.4 yield 0, 0, then 1 with about 0.2 kept; truncation toward zero treats both
    // directions alike.
    const float whole = std::trunc(rest);
    rest -= whole;
    // The clamp keeps the conversion to int in range; notches beyond 1000 are discarded.
    return static_cast<int>(std::clamp(whole, -1000.0f, 1000.0f));
}

}  // namespace vc::panel
