/*
 * Patches the bytes of the embedded faces before they are parsed, so that fixed_advance_fonts can
 * put fonts of one advance into slots 0 to 3 of a set made at scale 1 and mark them Embedded.
 */
#include "support/fixed_advance_font.h"

#include "assets/embedded.h"
#include "support/font_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace vc::test {
namespace {

platform::FontFile fixed_advance(std::span<const unsigned char> face) {
    std::string font = font_bytes(face);
    const std::uint16_t units_per_em = get_u16(font, font_table(font, "head").offset + 18);
    const std::uint16_t metrics = get_u16(font, font_table(font, "hhea").offset + 34);
    const std::size_t hmtx = font_table(font, "hmtx").offset;
    const auto advance = static_cast<std::uint16_t>(units_per_em * kFixedAdvanceEm);
    // An hmtx entry is 4 bytes, the advance first, so the side bearing stays as it was. Glyphs
    // past the count reuse the last advance, so they change too. At 1000 units per em the value
    // written is 500.
    for (std::size_t i = 0; i < metrics; ++i) put_u16(font, hmtx + 4 * i, advance);
    auto parsed = platform::FontFile::parse(std::move(font));
    EXPECT_TRUE(parsed.has_value());
    return *std::move(parsed);
}

}  // namespace

render::FontSet fixed_advance_fonts() {
    render::FontSet fonts = render::make_font_set(1.0f);
    const std::array<std::span<const unsigned char>, 4> faces{assets::montserrat_regular, assets::montserrat_semibold,
                                                              assets::montserrat_bold,
                                                              assets::montserrat_black_italic};
    for (std::size_t slot = 0; slot < faces.size(); ++slot) {
        fonts.slots[slot].font = fixed_advance(faces[slot]);
        fonts.slots[slot].state = render::SlotState::Embedded;
    }
    return fonts;
}

}  // namespace vc::test
