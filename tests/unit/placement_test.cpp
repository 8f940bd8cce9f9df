#include "app/placement.h"

#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vc::app {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(ScaledLength, TruncatesAndSaturates) {
    struct Case {
        float scale;
        std::int32_t length;
        std::int32_t expected;
    };
    // 1.337 x 640 is 855.68 and 0.5 x 641 is 320.5: both truncate.
    const Case cases[] = {
        {1.0f, 420, 420},  {1.5f, 420, 630},      {1.25f, 420, 525},      {1.337f, 640, 855}, {0.5f, 641, 320},
        {1e9f, 640, kMax}, {INFINITY, 420, kMax}, {-INFINITY, 420, kMin}, {-1.9f, 1, -1},     {NAN, 420, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(scaled_length(c.scale, c.length), c.expected) << c.scale << " x " << c.length;
}

TEST(DefaultPlacement, RightEdgeCentredAndFittedToTheWorkArea) {
    struct Case {
        Rect work_area;
        float scale;
        Rect expected;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1040}, 1.5f, {1266, 40, 630, 960}},
        {{0, 0, 600, 500}, 1.0f, {156, 24, 420, 452}},
        {{0, 0, 1920, 1080}, 1.0f, {1476, 220, 420, 640}},
        // A work area that does not start at the origin, on a monitor left of the primary.
        {{-1280, 40, 1280, 680}, 1.0f, {-444, 64, 420, 632}},
        {kFallbackWorkArea, 1.0f, {836, 40, 420, 640}},
        // Odd slack halves downwards.
        {{0, 0, 1000, 689}, 1.0f, {556, 24, 420, 640}},
        {{0, 0, 1000, 700}, NAN, {976, 350, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(default_placement(c.work_area, c.scale), c.expected)
            << c.work_area.x << ',' << c.work_area.y << ' ' << c.work_area.w << 'x' << c.work_area.h << " @" << c.scale;
    }
}

TEST(TestModePlacement, SixtyPixelsInFromTheTopLeftAtFullSize) {
    EXPECT_EQ(test_mode_placement({0, 0, 600, 500}, 1.0f), (Rect{60, 60, 420, 640}));
    EXPECT_EQ(test_mode_placement({-100, 30, 1920, 1040}, 1.5f), (Rect{-40, 90, 630, 960}));
}

TEST(RectOnMonitor, AllowsTwentyPixelsOfOverhang) {
    const std::vector<Rect> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        Rect window;
        bool expected;
    };
    const Case cases[] = {
        {{100, 100, 420, 640}, true},
        {{-15, 100, 420, 640}, true},     // overhangs the left edge by 15
        {{-399, 100, 420, 640}, true},    // inset right edge at 1: one column still on screen
        {{-400, 100, 420, 640}, false},   // inset right edge touches x 0 only
        {{1800, 1000, 420, 640}, true},   // the inset spans both monitors
        {{2000, 1004, 420, 640}, false},  // inset top at 1024, the second monitor's bottom
        {{2000, 1003, 420, 640}, true},
        {{3179, 0, 420, 640}, true},  // inset left edge one pixel inside the right monitor
        {{3180, 0, 420, 640}, false},
        {{5000, 5000, 420, 640}, false},
        {{-5000, -5000, 420, 640}, false},
        // Sizes of 40 or less leave an empty inset; its top-left pixel decides.
        {{100, 100, 10, 10}, true},
        {{-20, -20, 0, 0}, true},
        {{-21, 100, 40, 40}, false},
        {{1899, 100, -5, 7}, true},
        {{1900, 1060, 40, 40}, false},
        // Coordinates near the i32 limits do not wrap around.
        {{kMax, kMax, kMax, kMax}, false},
        {{kMin, kMin, kMax, kMax}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rect_on_monitor(c.window, monitors), c.expected)
            << c.window.x << ',' << c.window.y << ' ' << c.window.w << 'x' << c.window.h;
    }
    EXPECT_FALSE(rect_on_monitor({100, 100, 420, 640}, {}));
}

TEST(NormalPlacement, KeepsAVisibleSavedRectangleElseFallsBackToTheDefault) {
    const Rect work_area{0, 0, 1920, 1040};
    const std::vector<Rect> monitors{{0, 0, 1920, 1080}};
    const Rect fallback{1266, 40, 630, 960};

    EXPECT_EQ(normal_placement({200, 100, 500, 700}, work_area, 1.5f, monitors), (Rect{200, 100, 500, 700}));
    EXPECT_EQ(normal_placement({-3000, 100, 420, 640}, work_area, 1.5f, monitors), fallback);
    EXPECT_EQ(normal_placement({settings::kNoWindowPosition, settings::kNoWindowPosition, 420, 640}, work_area, 1.5f,
                               monitors),
              fallback);
    // Only win_x marks "no position", even where a monitor would show the window.
    const std::vector<Rect> far_monitor{{kMin, 0, 1920, 1080}};
    EXPECT_EQ(normal_placement({kMin, 100, 420, 640}, work_area, 1.5f, far_monitor), fallback);
    EXPECT_EQ(normal_placement({kMin + 1, 100, 420, 640}, work_area, 1.5f, far_monitor),
              (Rect{kMin + 1, 100, 420, 640}));
}

}  // namespace
}  // namespace vc::app
