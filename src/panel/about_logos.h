#pragma once

#include "panel/about_links.h"
#include "panel/about_state.h"
#include "platform/canvas.h"
#include "platform/image_codec.h"

#include <optional>

// The service marks of the link cells: decoded once, cropped to what is visible, and resized once for each pixel
// size they are drawn at.
namespace vc::panel {

// The picture cut to the bounding box of its pixels with alpha above 8; nothing when it has none.
std::optional<platform::RgbaImage> crop_to_visible(const platform::RgbaImage& image);

// Draws the mark of a kind fitted into the 24 x 24 box at (x, y), centred; nothing for a mark that cannot be
// decoded or shows nothing.
void draw_service_logo(platform::Canvas& canvas, AboutState& state, LogoKind kind, float x, float y, float scale);

}  // namespace vc::panel
