/*
 * Draws a chat badge in two layers: a rounded square in the colour of its kind, then a white glyph
 * over it. Each glyph is built from rectangles and triangles placed in fractions of the badge
 * edge, so it scales with the badge. Both layers take the same alpha.
 */
#include "render/badges.h"

#include "render/colour.h"
#include "render/primitives.h"

#include <cmath>
#include <numbers>

namespace vc::render {

namespace {

// Glyph coordinates are fractions of the badge edge from its top-left corner.
struct Frame {
    float left, top, q;
    platform::Vec2 at(float fx, float fy) const { return {left + fx * q, top + fy * q}; }
};

void camera(platform::Canvas& canvas, const Frame& f, platform::Color white) {
    fill_rounded_rect(canvas, f.left + 0.16f * f.q, f.top + 0.30f * f.q, 0.46f * f.q, 0.40f * f.q, 0.06f * f.q, white);
    // The body ends at 0.16 + 0.46 = 0.62, so the triangle's tip at 0.60 reaches into it and no
    // gap shows between them.
    canvas.fill_triangle(f.at(0.60f, 0.50f), f.at(0.86f, 0.30f), f.at(0.86f, 0.70f), white);
}

void shield(platform::Canvas& canvas, const Frame& f, platform::Color white) {
    canvas.fill_rect(f.left + 0.26f * f.q, f.top + 0.20f * f.q, 0.48f * f.q, 0.30f * f.q, white);
    canvas.fill_triangle(f.at(0.26f, 0.50f), f.at(0.74f, 0.50f), f.at(0.50f, 0.84f), white);
}

void gem(platform::Canvas& canvas, const Frame& f, platform::Color white) {
    // Two triangles sharing a diagonal make the crown, which ends at 0.42. The lower part starts
    // at 0.44, leaving a thin line of the badge colour: 1 unit at q = 50.
    canvas.fill_triangle(f.at(0.32f, 0.24f), f.at(0.68f, 0.24f), f.at(0.84f, 0.42f), white);
    canvas.fill_triangle(f.at(0.32f, 0.24f), f.at(0.84f, 0.42f), f.at(0.16f, 0.42f), white);
    canvas.fill_triangle(f.at(0.16f, 0.44f), f.at(0.84f, 0.44f), f.at(0.50f, 0.82f), white);
}

// Five points, the first straight up: each point with its two neighbouring inner corners, then the centre with
// each pair of neighbouring inner corners.
void star(platform::Canvas& canvas, const Frame& f, platform::Color white) {
    constexpr float kPi = std::numbers::pi_v<float>;
    // The centre sits a little low to even out the margins: the top point lies at 0.53 - 0.36 =
    // 0.17 and the two lowest near 0.82.
    const platform::Vec2 centre = f.at(0.50f, 0.53f);
    const auto corner = [&](int i, float radius) {
        // Steps of 36 degrees from straight up, which is negative because y grows downwards. Even
        // i are points and odd i inner corners; for p = 0 the neighbours are -1 and 1, at -126 and
        // -54 degrees.
        const float angle = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        return platform::Vec2{centre.x + radius * f.q * std::cos(angle), centre.y + radius * f.q * std::sin(angle)};
    };
    for (int p = 0; p < 5; ++p) {
        const platform::Vec2 before = corner(2 * p - 1, 0.15f), after = corner(2 * p + 1, 0.15f);
        canvas.fill_triangle(corner(2 * p, 0.36f), after, before, white);
        canvas.fill_triangle(centre, before, after, white);
    }
}

}  // namespace

void draw_badge(platform::Canvas& canvas, net::BadgeKind kind, float left, float top, float q, float alpha) {
    using net::BadgeKind;
    // The subscriber colour is the starting value, so its case below only breaks. A kind that
    // matches no case would get this colour and no glyph.
    std::uint32_t colour = 0x07A0F8;
    switch (kind) {
    case BadgeKind::Broadcaster: colour = 0xE91E3C; break;
    case BadgeKind::Moderator: colour = 0x00AD5F; break;
    case BadgeKind::Vip: colour = 0xE0118C; break;
    case BadgeKind::Subscriber: break;
    }
    fill_rounded_rect(canvas, left, top, q, q, 0.22f * q, with_alpha(rgb_hex(colour), alpha));
    const Frame frame{left, top, q};
    const platform::Color white{1, 1, 1, alpha};
    switch (kind) {
    case BadgeKind::Broadcaster: camera(canvas, frame, white); break;
    case BadgeKind::Moderator: shield(canvas, frame, white); break;
    case BadgeKind::Vip: gem(canvas, frame, white); break;
    case BadgeKind::Subscriber: star(canvas, frame, white); break;
    }
}

}  // namespace vc::render
