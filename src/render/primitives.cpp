#include "render/primitives.h"

#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <numbers>

namespace vc::render {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

platform::Vec2 on_circle(float cx, float cy, float r, float angle) {
    return {cx + r * std::cos(angle), cy + r * std::sin(angle)};
}

struct Corner {
    float cx, cy, start;
};

// The corner centres of a rounded rectangle, each with the angle its quarter starts at.
std::array<Corner, 4> corners(float x, float y, float w, float h, float r) {
    return {{{x + r, y + r, kPi}, {x + w - r, y + r, 1.5f * kPi}, {x + w - r, y + h - r, 0.0f},
             {x + r, y + h - r, 0.5f * kPi}}};
}

platform::Color rgb(std::uint32_t hex) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, 1.0f};
}

struct PlatformLook {
    const char* letter;
    platform::Color box;
    platform::Color letter_colour;
};

PlatformLook platform_look(std::uint8_t platform) {
    const platform::Color white{1, 1, 1, 1};
    switch (platform) {
    case 1: return {"Y", rgb(0xFF0033), white};
    case 2: return {"K", rgb(0x53FC18), {0.03f, 0.035f, 0.045f, 1.0f}};
    case 3: return {"V", rgb(0x07A0F8), white};
    default: return {"T", rgb(0x9146FF), white};
    }
}

}  // namespace

void fill_rounded_rect(platform::Canvas& canvas, float x, float y, float w, float h, float radius,
                       platform::Color colour) {
    if (w <= 0 || h <= 0 || colour.a <= 0) return;
    const float r = std::max(std::min({radius, w / 2, h / 2}), 0.0f);
    if (r < 0.75f) {
        canvas.fill_rect(x, y, w, h, colour);
        return;
    }
    canvas.fill_rect(x + r, y, w - 2 * r, h, colour);
    canvas.fill_rect(x, y + r, r, h - 2 * r, colour);
    canvas.fill_rect(x + w - r, y + r, r, h - 2 * r, colour);
    constexpr int kSteps = 8;
    for (const Corner& c : corners(x, y, w, h, r)) {
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = c.start + kPi / 16 * i;
            canvas.fill_triangle({c.cx, c.cy}, on_circle(c.cx, c.cy, r, a0), on_circle(c.cx, c.cy, r, a0 + kPi / 16),
                                 colour);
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
    const float inner = std::max(r - t, 0.0f);
    constexpr int kSteps = 6;
    for (const Corner& c : corners(x, y, w, h, r)) {
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = c.start + kPi / 12 * i;
            const float a1 = a0 + kPi / 12;
            const platform::Vec2 o0 = on_circle(c.cx, c.cy, r, a0), o1 = on_circle(c.cx, c.cy, r, a1);
            const platform::Vec2 i0 = on_circle(c.cx, c.cy, inner, a0), i1 = on_circle(c.cx, c.cy, inner, a1);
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
    const float left = x + (size - text_width(fonts, look.letter, kSlotBlackItalic, letter_size)) / 2;
    platform::Color letter = look.letter_colour;
    letter.a *= alpha;
    draw_runs(canvas, fonts, look.letter, kSlotBlackItalic, left, y + 0.74f * size, letter_size, letter);
}

}  // namespace vc::render
