#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// One TrueType face, checked before use: font files come from the system folder or from wherever a user put them,
// and the rasteriser trusts every offset it reads, so a file is taken only when every structure the rasteriser and
// our own table readers touch lies inside it.
namespace vc::platform {

// Vertical metrics in ems (multiply by the font size); descent is negative, below the baseline.
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
    float line_gap = 0;
};

// A glyph box larger than this, in pixels either way, is a broken font, not something to draw.
inline constexpr std::uint32_t kMaxGlyphBitmapEdge = 2048;

// A glyph's coverage, 0..255, rows top first. left and top place its top-left corner relative to the pen on the
// baseline, in pixels with y growing downwards (top is negative for ink above the baseline).
struct GlyphBitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::vector<std::uint8_t> coverage;
};

class FontFile {
public:
    // The first face of a font file or collection; nothing when the bytes are not a TrueType-outline font that
    // passes the checks. The first form keeps the bytes; the second reads them in place, so they must outlive every
    // copy of the result (the embedded faces do).
    static std::optional<FontFile> parse(std::string bytes);
    static std::optional<FontFile> parse_borrowed(std::span<const unsigned char> bytes);

    // Whether the character map gives the character a real glyph (not the missing-glyph box). A glyph the
    // rasteriser would fail on counts as none: the character takes the missing-glyph box's place and advance.
    bool has_glyph(char32_t cp) const;

    FontMetrics metrics() const;

    // The advance of the character's glyph in ems; a character without a glyph gets the missing-glyph box's.
    float advance_em(char32_t cp) const;

    // The character's glyph (the missing-glyph box when it has none) at pixel_size pixels per em, unhinted, with the
    // pen at a whole pixel. Empty for blank glyphs, for glyphs too large to be worth drawing, and when the
    // missing-glyph box it stands in for is itself one the rasteriser would fail on.
    GlyphBitmap rasterize(char32_t cp, std::uint16_t pixel_size) const;

private:
    struct Face;
    explicit FontFile(std::shared_ptr<const Face> face) : face_(std::move(face)) {}
    static std::optional<FontFile> from_face(std::unique_ptr<Face> face);

    // Immutable once parsed, so copies share it.
    std::shared_ptr<const Face> face_;
};

}  // namespace vc::platform
