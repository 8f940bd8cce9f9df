#pragma once

#include "platform/canvas.h"
#include "platform/font_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace vc::render {

// A glyph as the atlas holds it: its place in a texture and how it sits on the pen, in raster pixels.
struct AtlasGlyph {
    platform::TextureId texture;  // 0 when there is nothing to draw
    platform::UvRect uv;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    // Kept with the glyph so that drawing a cached one reads the font tables no more.
    float advance_em = 0;
    bool in_font = false;  // false: the face's missing-glyph box
};

// Rasterised glyphs packed into canvas textures of a fixed size, a new page whenever the last one is full. Texels
// are white with the coverage as alpha, so the colour a quad is drawn in tints them. One atlas serves one canvas.
class GlyphAtlas {
public:
    static constexpr std::uint32_t kPageSize = 1024;

    GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    GlyphAtlas(GlyphAtlas&&) = default;
    GlyphAtlas& operator=(GlyphAtlas&&) = default;

    // The glyph of the character in the slot's font at the pixel size; rasterised and uploaded at its first use.
    // The reference stays valid for the life of the atlas.
    const AtlasGlyph& glyph(platform::Canvas& canvas, const platform::FontFile& font, std::uint32_t slot, char32_t cp,
                            std::uint16_t pixel_size);

private:
    struct Key {
        std::uint32_t slot;
        char32_t cp;
        std::uint16_t pixel_size;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>{}(std::uint64_t{k.cp} << 32 ^ std::uint64_t{k.slot} << 16 ^ k.pixel_size);
        }
    };
    // Packed in shelves: rows filled left to right, a new row below when one is full.
    struct Page {
        platform::TextureId texture;
        std::uint32_t shelf_x = 0;
        std::uint32_t shelf_y = 0;
        std::uint32_t shelf_height = 0;
    };

    AtlasGlyph upload(platform::Canvas& canvas, const platform::GlyphBitmap& bitmap);

    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    std::vector<Page> pages_;
};

}  // namespace vc::render
