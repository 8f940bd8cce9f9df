/*
 * Checks which index closest_icon() picks for a wanted edge length, with a table of picture lists
 * that covers distance, ties, unusable pictures and an empty list.
 */
#include "platform/windows/window_icons_win32.h"

#include <gtest/gtest.h>

#include <vector>

namespace vc::platform::win {
namespace {

// Four bytes per pixel, so square(16) holds 1024. Starting with a std::size_t keeps the product
// out of 32-bit arithmetic.
WindowIcon square(std::uint32_t edge) { return {edge, std::vector<std::uint8_t>(std::size_t{4} * edge * edge, 0xFF)}; }

TEST(WindowIconChoice, NearestEdgeWinsTheLargerOnATieAndBrokenPicturesNever) {
    // One byte short of the 4096 a 32-pixel picture needs: its edge matches exactly, yet it must
    // lose.
    const WindowIcon short_of_bytes{32, std::vector<std::uint8_t>(4 * 32 * 32 - 1)};
    const WindowIcon no_edge{0, {}};
    struct Case {
        const char* what;
        std::vector<WindowIcon> icons;
        std::uint32_t edge;
        std::optional<std::size_t> chosen;
    };
    const std::vector<Case> cases{
        {"exact", {square(16), square(32), square(64)}, 32, 1},
        {"nearest above", {square(16), square(64)}, 48, 1},
        {"nearest below", {square(16), square(64)}, 24, 0},
        {"tie goes to the larger", {square(16), square(48)}, 32, 1},
        {"smaller than all", {square(64), square(32)}, 8, 1},
        {"a broken exact one is left out", {square(16), short_of_bytes, square(64)}, 32, 0},
        {"nothing usable", {short_of_bytes, no_edge}, 32, std::nullopt},
        {"none", {}, 32, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(closest_icon(c.icons, c.edge), c.chosen);
    }
}

}  // namespace
}  // namespace vc::platform::win
