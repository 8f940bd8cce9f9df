#pragma once

#include "net/chat_records.h"
#include "platform/canvas.h"

// The chat badges, drawn as shapes: a coloured rounded square with a white glyph.
namespace vc::render {

// A q x q badge with its top-left corner at (left, top).
void draw_badge(platform::Canvas& canvas, net::BadgeKind kind, float left, float top, float q, float alpha);

}  // namespace vc::render
