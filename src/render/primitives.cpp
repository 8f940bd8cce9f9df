/*
 * Builds rounded boxes, their outlines and the platform badges out of plain rectangles and
 * triangles. Corner points come from two shared tables of cosines and sines, made on first use and
 * read-only afterwards; corners() tells which quarter of a table each corner takes. A badge is a
 * filled box with one letter, centred by its measured width and drawn through the text code.
 */
#include "render/primitives.h"

#include "render/colour.h"
#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <numbers>

namespace vc::render {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// cos and sin of k x 2pi / N, worked out once: every corner of every box uses the same few angles.
template <int N>
struct UnitCircle {
    std::array<float, N> cos{}, sin{};
    UnitCircle() {
        for (int k = 0; k < N; ++k) {
            const float angle = 2 * kPi * static_cast<float>(k) / N;
            cos[k] = std::cos(angle);
            sin[k] = std::sin(angle);
        }
    }
    // The index wraps so that the last step can ask for its end point: in the 32-entry table the
    // top-right corner runs k from 24 to 31, and k + 1 = 32 comes back as angle 0.
    platform::Vec2 at(float cx, float cy, float r, int k) const { return {cx + r * cos[k % N], cy + r * sin[k % N]}; }
};

// Filled corners are fans of 8 steps of pi/16, outlined corners 6 steps of pi/12.
constexpr int kFillSteps = 8;
constexpr int kStrokeSteps = 6;
const UnitCircle<4 * kFillSteps>& fill_circle_table() {
    static const UnitCircle<4 * kFillSteps> table;
    return table;
}
const UnitCircle<4 * kStrokeSteps>& stroke_circle_table() {
    static const UnitCircle<4 * kStrokeSteps> table;
    return table;
}

struct Corner {
    float cx, cy;
    int quarter;  // the corner's arc starts at quarter x pi/2
};

// The corner centres of a rounded rectangle: top-left from pi, top-right from 3pi/2, bottom-right from 0 and
// bottom-left from pi/2.
std::array<Corner, 4> corners(float x, float y, float w, float h, float r) {
    return {{{x + r, y + r, 2}, {x + w - r, y + r, 3}, {x + w - r, y + h - r, 0}, {x + r, y + h - r, 1}}};
}

struct PlatformLook {
    const char* letter;
    platform::Color box;
    platform::Color letter_colour;
};

PlatformLook platform_look(std::uint8_t platform) {
    const platform::Color white{1, 1, 1, 1};
    switch (platform) {
    case 1: return {"Y", rgb_hex(0xFF0033), white};
    case 2: return {"K", rgb_hex(0x53FC18), {0.03f, 0.035f, 0.045f, 1.0f}};
    case 3: return {"V", rgb_hex(0x07A0F8), white};
    default: return {"T", rgb_hex(0x9146FF), white};
    }
}

}  // namespace

void fill_rounded_rect(platform::Canvas& canvas, float x, float y, float w, float h, float radius,
                       platform::Color colour) {
    if (w <= 0 || h <= 0 || colour.a <= 0) return;
    // The radius is cut to half the shorter side, so a 40 x 10 box asked for 8 gets 5 and its ends
    // become half discs. A negative radius becomes 0 and takes the plain rectangle below.
    const float r = std::max(std::min({radius, w / 2, h / 2}), 0.0f);
    if (r < 0.75f) {
        canvas.fill_rect(x, y, w, h, colour);
        return;
    }
    // A full-height middle column, two side strips and four corner fans meet at their edges
    // without overlapping, so a translucent colour is not blended twice.
    canvas.fill_rect(x + r, y, w - 2 * r, h, colour);
    canvas.fill_rect(x, y + r, r, h - 2 * r, colour);
    canvas.fill_rect(x + w - r, y + r, r, h - 2 * r, colour);
    const auto& circle = fill_circle_table();
    for (const Corner& c : corners(x, y, w, h, r)) {
        // Quarter 2 gives steps 16 to 23, the angles from pi to 3pi/2; with y growing downwards
        // that is the top-left corner.
        const int first = c.quarter * kFillSteps;
        for (int k = first; k < first + kFillSteps; ++k) {
            canvas.fill_triangle({c.cx, c.cy}, circle.at(c.cx, c.cy, r, k), circle.at(c.cx, c.cy, r, k + 1), colour);
        }
    }
}

void stroke_rounded_rect(platform::Canvas& canvas, float x, float y, float w, float h, float radius, float thickness,
                         platform::Color colour) {
    const float r = std::min({radius, w / 2, h / 2});
    const float t = thickness;
    canvas.fill_rect(x + r, y, w - 2 * r, t, colour);
    canvas.fill_rect(x + r, y + h - t, w - 2 * r, t, colour);
    canvas.fill_rect(x, y + r, t, h - 2 * r, colour);
    canvas.fill_rect(x + w - t, y + r, t, h - 2 * r, colour);
    // Where the line is thicker than the radius, the inner arc shrinks to the corner's centre
    // instead of turning negative.
    const float inner = std::max(r - t, 0.0f);
    const auto& circle = stroke_circle_table();
    for (const Corner& c : corners(x, y, w, h, r)) {
        const int first = c.quarter * kStrokeSteps;
        for (int k = first; k < first + kStrokeSteps; ++k) {
            const platform::Vec2 o0 = circle.at(c.cx, c.cy, r, k), o1 = circle.at(c.cx, c.cy, r, k + 1);
            const platform::Vec2 i0 = circle.at(c.cx, c.cy, inner, k), i1 = circle.at(c.cx, c.cy, inner, k + 1);
            // Each step of the ring is a four-sided piece between the outer and inner arc, split
            // along the diagonal from o0 to i1.
            canvas.fill_triangle(o0, o1, i1, colour);
            canvas.fill_triangle(o0, i1, i0, colour);
        }
    }
}

void draw_platform_icon(platform::Canvas& canvas, FontSet& fonts, std::uint8_t platform, float x, float y,
                        float size, float alpha) {
    const PlatformLook look = platform_look(platform);
    platform::Color box = look.box;
    box.a *= alpha;
    fill_rounded_rect(canvas, x, y, size, size, 0.22f * size, box);
    const float letter_size = 0.68f * size;
    // Measured with the same slot and size that draw_runs gets below, so the letter sits centred.
    // For size 20 the letter size is 13.6 and the baseline lies 14.8 below the top.
    const float left = x + (size - text_width(fonts, look.letter, kSlotBlackItalic, letter_size)) / 2;
    platform::Color letter = look.letter_colour;
    letter.a *= alpha;
    draw_runs(canvas, fonts, look.letter, kSlotBlackItalic, left, y + 0.74f * size, letter_size, letter);
}

}  // namespace vc::render
