#include "icon/icon.h"

#include "assets/embedded.h"
#include "platform/image_codec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace vc::icon {
namespace {

// The built-in PNG for an edge length, empty when the set has none of that size.
std::span<const unsigned char> embedded_png(std::uint32_t edge) {
    struct SizedIcon {
        std::uint32_t edge;
        std::span<const unsigned char> png;
    };
    const std::array<SizedIcon, 7> icons{{
        {16, assets::icon_16},
        {24, assets::icon_24},
        {32, assets::icon_32},
        {48, assets::icon_48},
        {64, assets::icon_64},
        {128, assets::icon_128},
        {256, assets::icon_256},
    }};
    const auto found = std::ranges::find(icons, edge, &SizedIcon::edge);
    return found == icons.end() ? std::span<const unsigned char>{} : found->png;
}

}  // namespace

std::vector<std::uint8_t> icon_rgba(std::uint32_t edge) {
    const auto transparent = [edge] { return std::vector<std::uint8_t>(std::size_t{edge} * edge * 4, 0); };
    const auto png = embedded_png(edge);
    if (png.empty()) return transparent();
    auto image = platform::decode_png(png);
    if (!image || image->width != edge || image->height != edge || image->rgba.size() != std::size_t{edge} * edge * 4)
        return transparent();
    return std::move(image->rgba);
}

std::vector<std::uint8_t> icon_png(std::uint8_t edge) {
    auto png = platform::encode_png({edge, edge, icon_rgba(edge)});
    return png ? std::move(*png) : std::vector<std::uint8_t>{};
}

}  // namespace vc::icon
