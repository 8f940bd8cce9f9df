#pragma once

#include "platform/font_bytes.h"

#include <cstdint>
#include <optional>
#include <vector>

// The outlines of a TrueType face (its loca and glyf tables), checked as the rasteriser will assemble and fill them.
namespace vc::platform {

struct GlyphTables {
    font_bytes::Table loca;
    font_bytes::Table glyf;
    bool long_loca = false;
    std::uint16_t num_glyphs = 0;
    std::uint16_t units_per_em = 0;
};

enum class GlyphState : std::uint8_t {
    Blank,  // no outline, nothing to draw
    Drawable,
    // The rasteriser would fail on it: its assembled coordinates do not fit the 16 bits it keeps them in, or its
    // outline lies outside the bounding box that sizes its bitmap.
    Refused,
};

// Nothing when the tables are broken in a way that makes the whole face unreadable; otherwise each glyph's state.
std::optional<std::vector<GlyphState>> check_glyphs(font_bytes::Bytes d, const GlyphTables& tables);

}  // namespace vc::platform
