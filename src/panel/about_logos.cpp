/*
 * Turns the embedded service marks into textures and draws them, using two caches held in
 * AboutState. The first keeps one cropped picture per kind, the second one texture per kind and
 * pixel size. draw_service_logo looks up the picture, fits it into the box, and resizes and
 * uploads it only when that size has no texture yet.
 */
#include "panel/about_logos.h"

#include "assets/embedded.h"
#include "platform/image_resize.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vc::panel {
namespace {

constexpr float kBox = 24;
constexpr std::uint8_t kVisibleAlpha = 8;

std::span<const unsigned char> logo_file(LogoKind kind) {
    switch (kind) {
    case LogoKind::YouTube: return assets::logo_video;
    case LogoKind::Twitch: return assets::logo_stream;
    case LogoKind::Discord: return assets::logo_community;
    case LogoKind::Instagram: return assets::logo_photo;
    case LogoKind::None: break;
    }
    // An empty span means there is no picture, which logo_image stores as such.
    return {};
}

// A failed decode is cached too, as an empty optional, so a mark that yields no picture is not
// decoded again on each frame.
const std::optional<platform::RgbaImage>& logo_image(AboutState& state, LogoKind kind) {
    const auto key = static_cast<std::uint8_t>(kind);
    auto it = state.logo_images.find(key);
    if (it == state.logo_images.end()) {
        std::optional<platform::RgbaImage> image;
        const std::span<const unsigned char> file = logo_file(kind);
        if (!file.empty()) {
            if (auto decoded = platform::decode_png(file)) image = crop_to_visible(*decoded);
        }
        it = state.logo_images.emplace(key, std::move(image)).first;
    }
    return it->second;
}

// Resized in premultiplied form so that the colour of transparent pixels does not bleed into the edge.
std::optional<platform::TextureId> make_texture(platform::Canvas& canvas, const platform::RgbaImage& image,
                                                std::uint32_t width, std::uint32_t height) {
    // Works on a copy because the conversion happens in place, and the cached picture must keep
    // its straight alpha for other sizes.
    platform::RgbaImage premultiplied = image;
    platform::premultiply_alpha(premultiplied);
    auto resized = platform::resize_rgba(premultiplied, width, height, platform::ResizeFilter::lanczos3);
    if (!resized) return std::nullopt;
    platform::unpremultiply_alpha(*resized);
    return canvas.create_texture(width, height, resized->rgba, platform::TextureFilter::Linear);
}

}  // namespace

std::optional<platform::RgbaImage> crop_to_visible(const platform::RgbaImage& image) {
    // The loops below index by width and height, so a buffer of any other length is refused.
    // Widening to size_t first keeps the product from wrapping at 32 bits.
    if (image.rgba.size() != std::size_t{image.width} * image.height * 4) return std::nullopt;
    // The box starts inside out and right and bottom are exclusive. Visible columns 3 to 10 give
    // left 3, right 11 and width 8; with no visible pixel right stays 0 and the test after the
    // loops returns nothing.
    std::uint32_t left = image.width, top = image.height, right = 0, bottom = 0;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            if (image.rgba[(std::size_t{y} * image.width + x) * 4 + 3] <= kVisibleAlpha) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right <= left || bottom <= top) return std::nullopt;
    platform::RgbaImage cropped{right - left, bottom - top, {}};
    cropped.rgba.reserve(std::size_t{cropped.width} * cropped.height * 4);
    for (std::uint32_t y = top; y < bottom; ++y) {
        const auto row = image.rgba.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * image.width + left) * 4);
        cropped.rgba.insert(cropped.rgba.end(), row, row + static_cast<std::ptrdiff_t>(cropped.width) * 4);
    }
    return cropped;
}

void draw_service_logo(platform::Canvas& canvas, AboutState& state, LogoKind kind, float x, float y, float scale) {
    const std::optional<platform::RgbaImage>& image = logo_image(state, kind);
    if (!image) return;
    const auto w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    // Neither side can be zero, as crop_to_visible returns no empty picture. A 48 x 36 mark gives
    // s = 0.5 and a size of 24 x 18; at scale 1.5 its texture is 36 x 27 pixels, and the quad is
    // moved down by 3 to centre it.
    const float s = std::min(kBox / w, kBox / h);
    const float dw = s * w, dh = s * h;
    // At least one pixel, so a very flat mark or a small scale never asks for an empty texture.
    const auto pw = static_cast<std::uint32_t>(std::max(std::lround(scale * dw), 1L));
    const auto ph = static_cast<std::uint32_t>(std::max(std::lround(scale * dh), 1L));
    const auto key = std::make_tuple(static_cast<std::uint8_t>(kind), pw, ph);
    auto it = state.logo_textures.find(key);
    if (it == state.logo_textures.end()) {
        const auto texture = make_texture(canvas, *image, pw, ph);
        // Unlike a failed decode this is not remembered, so the next draw tries again.
        if (!texture) return;
        it = state.logo_textures.emplace(key, *texture).first;
    }
    canvas.textured_quad(it->second, x + (kBox - dw) / 2, y + (kBox - dh) / 2, dw, dh, {}, {1, 1, 1, 1});
}

}  // namespace vc::panel
