#pragma once

#include "platform/canvas.h"

#include <cstdint>
#include <map>

// The program icon drawn inside the window, one texture per icon size so that it stays sharp at every scale.
namespace vc::ui {

// Textures by icon edge (16, 24, 32, 48, 64, 128, 256), made on first use and kept.
struct LogoCache {
    std::map<std::uint32_t, platform::TextureId> textures;
};

// The icon edge for a logo of `physical_edge` pixels: the smallest size at least as large, 256 at most.
std::uint32_t logo_bucket(float physical_edge);

// An edge x edge logical-pixel logo at (x, y); nothing when its texture cannot be made.
void draw_logo(platform::Canvas& canvas, LogoCache& cache, float x, float y, float edge, float scale);

}  // namespace vc::ui
