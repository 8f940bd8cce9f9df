#pragma once

#include "platform/canvas.h"
#include "render/font_set.h"

#include <cstdint>

// Shapes that every visible part of the program draws with.
namespace vc::render {

// A rectangle with quarter-disc corners; nothing for an empty rectangle or an invisible colour.
void fill_rounded_rect(platform::Canvas& canvas, float x, float y, float w, float h, float radius,
                       platform::Color colour);

// The outline of a rounded rectangle, `thickness` wide on the inside of the edge.
void stroke_rounded_rect(platform::Canvas& canvas, float x, float y, float w, float h, float radius, float thickness,
                         platform::Color colour);

// A size x size badge of a chat platform (0 Twitch, 1 YouTube, 2 Kick, 3 the program's own lines; anything else
// shows as Twitch): a rounded box in the platform's colour with its letter.
void draw_platform_icon(platform::Canvas& canvas, FontSet& fonts, std::uint8_t platform, float x, float y,
                        float size, float alpha);

}  // namespace vc::render
