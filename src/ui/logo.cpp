/*
 * Picks an icon size from the logo's physical edge, then draws that size's cached texture,
 * creating it on first need.
 */
#include "ui/logo.h"

#include "icon/icon.h"

#include <array>
#include <cmath>

namespace vc::ui {

std::uint32_t logo_bucket(float physical_edge) {
    // Rounding first lets 24.3 keep the 24 icon, while 24.6 becomes 25 and takes 32.
    const float px = std::round(physical_edge);
    for (const std::uint32_t bucket : std::array<std::uint32_t, 6>{16, 24, 32, 48, 64, 128}) {
        if (px <= static_cast<float>(bucket)) return bucket;
    }
    return 256;
}

void draw_logo(platform::Canvas& canvas, LogoCache& cache, float x, float y, float edge, float scale) {
    const std::uint32_t bucket = logo_bucket(edge * scale);
    auto it = cache.textures.find(bucket);
    if (it == cache.textures.end()) {
        const auto texture = canvas.create_texture(bucket, bucket, icon::icon_rgba(bucket));
        // A failure is not cached, so the next draw tries again.
        if (!texture) return;
        it = cache.textures.emplace(bucket, *texture).first;
    }
    canvas.textured_quad(it->second, x, y, edge, edge, {}, {1, 1, 1, 1});
}

}  // namespace vc::ui
