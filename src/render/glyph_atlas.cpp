/*
 * Hands out glyphs packed into fixed-size canvas textures, rasterising each at its first request.
 * On a miss in the glyph table the bitmap goes to the newest page, and its place is stored
 * together with the advance. Only the last page is filled, so room left on earlier ones stays
 * unused.
 */
#include "render/glyph_atlas.h"

#include <algorithm>

namespace vc::render {
namespace {

// Empty texels between glyphs, so linear filtering never picks up a neighbour.
constexpr std::uint32_t kGap = 1;

}  // namespace

const AtlasGlyph& GlyphAtlas::glyph(platform::Canvas& canvas, const platform::FontFile& font, std::uint32_t slot,
                                    char32_t cp, std::uint16_t pixel_size) {
    // The key names the slot, not the font, so a slot has to keep the same face for as long as the
    // atlas lives.
    const Key key{slot, cp, pixel_size};
    if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
    AtlasGlyph glyph = upload(canvas, font.rasterize(cp, pixel_size));
    glyph.advance_em = font.advance_em(cp);
    glyph.in_font = font.has_glyph(cp);
    // Glyphs without a texture are stored too, so a character with an empty bitmap is not
    // rasterised again.
    return glyphs_.emplace(key, glyph).first->second;
}

AtlasGlyph GlyphAtlas::upload(platform::Canvas& canvas, const platform::GlyphBitmap& bitmap) {
    const std::uint32_t w = bitmap.width, h = bitmap.height;
    if (w == 0 || h == 0 || w > kPageSize || h > kPageSize) return {};

    Page* page = pages_.empty() ? nullptr : &pages_.back();
    if (page != nullptr && page->shelf_x + w > kPageSize) {
        page->shelf_y += page->shelf_height;
        page->shelf_x = 0;
        page->shelf_height = 0;
    }
    // Tested after the row change, which may have moved the shelf too far down: at shelf_y 1000 a
    // glyph 30 high opens a new page.
    if (page == nullptr || page->shelf_y + h > kPageSize) {
        const std::vector<std::uint8_t> blank(std::size_t{4} * kPageSize * kPageSize, 0);
        const auto texture = canvas.create_texture(kPageSize, kPageSize, blank);
        // Without a texture the glyph stays invisible; its advance still counts.
        if (!texture) return {};
        page = &pages_.emplace_back(Page{*texture});
    }

    const std::uint32_t x = page->shelf_x, y = page->shelf_y;
    page->shelf_x += w + kGap;
    page->shelf_height = std::max(page->shelf_height, h + kGap);

    std::vector<std::uint8_t> rgba(std::size_t{4} * w * h, 255);
    for (std::size_t i = 0; i < bitmap.coverage.size(); ++i) rgba[4 * i + 3] = bitmap.coverage[i];
    canvas.update_texture(page->texture, x, y, w, h, rgba);

    constexpr float size = kPageSize;
    return {page->texture,
            {static_cast<float>(x) / size, static_cast<float>(y) / size, static_cast<float>(x + w) / size,
             static_cast<float>(y + h) / size},
            static_cast<float>(bitmap.left),
            static_cast<float>(bitmap.top),
            static_cast<float>(w),
            static_cast<float>(h)};
}

}  // namespace vc::render
