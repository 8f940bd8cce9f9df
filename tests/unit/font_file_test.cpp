/*
 * Tests the font reader from raw bytes to glyph bitmaps, mostly by damaging copies of an embedded
 * Montserrat face. Small helpers build glyph records, which are written over existing glyphs in
 * place so that the offsets of all tables stay valid. A private-use character is then often mapped
 * to the edited glyph to reach it through the public calls. Two outcomes are kept apart: a broken
 * structure makes parsing fail for the whole font, while a well-formed glyph that cannot be
 * rasterised leaves the font usable and is drawn as the missing glyph.
 */
#include "assets/embedded.h"
#include "platform/font_file.h"
#include "support/fixtures.h"
#include "support/font_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace vc::platform {
namespace {

using test::font_table;
using test::FontTable;
using test::get_u16;
using test::put_u16;
using test::put_u32;

// Built once and shared by the tests, which must copy it before they edit anything.
const std::string& regular() {
    static const std::string bytes = test::font_bytes(assets::montserrat_regular);
    return bytes;
}

// Simple glyphs with room for the small outlines the tests write over them.
std::vector<std::uint16_t> roomy_glyphs(std::string_view font, std::size_t count) {
    // Glyph 0 is the missing glyph and is left out, since the tests compare against it. A contour
    // count of 0 means no outline and one from 0x8000 up is negative, which marks a composite. The
    // 40 bytes cover the largest record written here, a four-point outline of 14 + 5 * 4 = 34
    // bytes.
    std::vector<std::uint16_t> found;
    const std::uint16_t glyphs = get_u16(font, font_table(font, "maxp").offset + 4);
    for (std::uint16_t g = 1; g < glyphs && found.size() < count; ++g) {
        const auto [at, length] = test::glyph_data(font, g);
        if (length >= 40 && get_u16(font, at) > 0 && get_u16(font, at) < 0x8000) found.push_back(g);
    }
    // The ASSERT macros need a function that returns void, so a short list is only recorded as a
    // failure and still returned.
    EXPECT_EQ(found.size(), count);
    return found;
}

// Only the front of the old record is replaced, by the same number of bytes, so the file size and
// the glyph offsets do not change. What follows the new outline is left over from the old glyph
// and has to be ignored by the reader. A failed assertion leaves this helper but not the calling
// test.
void put_glyph(std::string& font, std::uint16_t glyph, std::string_view outline) {
    const auto [at, length] = test::glyph_data(font, glyph);
    ASSERT_LE(outline.size(), length);
    font.replace(at, outline.size(), outline);
}

// The bounding box a glyph claims, in font units.
struct Box {
    // In the order of the glyph header: left, bottom, right, top, with y growing upwards.
    std::int16_t x0, y0, x1, y1;
};
// Holds every embedded glyph with room to spare.
constexpr Box kRoomyBox{-2000, -2000, 2000, 2000};

// Fills bytes 2 to 9 of the glyph header, right after the contour count. The casts keep the two's
// complement bits the format expects: -2000 is stored as 0xF830.
void put_box(std::string& glyph, Box box) {
    put_u16(glyph, 2, static_cast<std::uint16_t>(box.x0));
    put_u16(glyph, 4, static_cast<std::uint16_t>(box.y0));
    put_u16(glyph, 6, static_cast<std::uint16_t>(box.x1));
    put_u16(glyph, 8, static_cast<std::uint16_t>(box.y1));
}

// A simple glyph of one contour through points on the curve.
std::string outline(std::vector<std::pair<int, int>> points, Box box) {
    // The record is a 10-byte header, 2 bytes for the last point's index, 2 for the instruction
    // length, then one flag, two x bytes and two y bytes per point. A triangle therefore takes 14
    // + 15 = 29 bytes. At least one point is needed, as n - 1 would wrap otherwise.
    const std::size_t n = points.size();
    std::string g(14 + 5 * n, '\0');
    put_u16(g, 0, 1);
    put_box(g, box);
    put_u16(g, 10, static_cast<std::uint16_t>(n - 1));
    int x = 0, y = 0;
    for (std::size_t i = 0; i < n; ++i) {
        g[14 + i] = 1;  // on the curve, two-byte x and y deltas
        // Coordinates are stored as steps from the previous point, all x steps before all y steps.
        // For (0,0), (100,0), (0,100) the x steps are 0, 100, -100 and the y steps 0, 0, 100. Each
        // step must fit 16 signed bits.
        put_u16(g, 14 + n + 2 * i, static_cast<std::uint16_t>(points[i].first - x));
        put_u16(g, 14 + 3 * n + 2 * i, static_cast<std::uint16_t>(points[i].second - y));
        x = points[i].first;
        y = points[i].second;
    }
    return g;
}

// Describes the single part of a composite glyph. In 2.14 fixed point 0x4000 is 1, so 0x2000
// halves the part and 0x7FFF almost doubles it. With by_points set, the same two fields dx and dy
// are read as point numbers.
struct Component {
    std::uint16_t glyph = 0;
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    std::uint16_t scale = 0;  // 2.14 fixed point; 0 for none
    bool by_points = false;   // placed by matching points instead of an offset
};

// A composite glyph of one part.
std::string composite(Component part, Box box = kRoomyBox) {
    // Ten header bytes, then flags, glyph index and two 16-bit arguments make 18; a scale adds two
    // more.
    std::string g(part.scale != 0 ? 20 : 18, '\0');
    put_u16(g, 0, 0xFFFF);  // -1 contours
    put_box(g, box);
    // 0x0001 says the arguments are 16-bit words, 0x0002 that they are offsets and not point
    // numbers, 0x0008 that one scale follows. The flag for further parts stays clear, so reading
    // ends after this one.
    put_u16(g, 10, static_cast<std::uint16_t>((part.by_points ? 0 : 0x0002) | 0x0001 | (part.scale != 0 ? 0x0008 : 0)));
    put_u16(g, 12, part.glyph);
    put_u16(g, 14, static_cast<std::uint16_t>(part.dx));
    put_u16(g, 16, static_cast<std::uint16_t>(part.dy));
    if (part.scale != 0) put_u16(g, 18, part.scale);
    return g;
}

// A composite glyph filling `length` bytes with parts that each announce another, so the last runs past the end.
std::string runaway_composite(std::size_t length, std::uint16_t part) {
    std::string g(length, '\0');
    put_u16(g, 0, 0xFFFF);
    // With byte arguments a part takes 6 bytes, hence the step. In a glyph of 40 bytes parts start
    // at 10, 16, 22, 28 and 34; the last ends exactly at 40 and still announces another one.
    for (std::size_t p = 10; p + 4 <= length; p += 6) {
        put_u16(g, p, 0x0022);  // byte offsets, more parts follow
        put_u16(g, p + 2, part);
    }
    return g;
}

// A simple glyph of one contour with one point, on or off the curve.
std::string single_point(bool on_curve) {
    // Same layout as outline() with one point: 14 + 5 bytes. The box and both steps stay 0, so the
    // point lies at the origin inside its box and the curve flag is the only thing that varies.
    std::string g(19, '\0');
    put_u16(g, 0, 1);   // one contour
    put_u16(g, 10, 0);  // ending at point 0
    put_u16(g, 12, 0);  // no instructions
    g[14] = on_curve ? 1 : 0;  // two-byte x and y follow
    return g;
}

// A given seed yields the same bytes on every run, so a failing case can be repeated.
std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

TEST(FontFile, ReadsEveryEmbeddedFace) {
    const std::span<const unsigned char> faces[] = {assets::montserrat_regular, assets::montserrat_semibold,
                                                    assets::montserrat_bold, assets::montserrat_black_italic,
                                                    assets::montserrat_extrabold_italic};
    for (const auto& bytes : faces) {
        const auto font = FontFile::parse_borrowed(bytes);
        ASSERT_TRUE(font);
        for (const char32_t cp : {U'A', U'ß', U'Ж', U'\u2026'}) EXPECT_TRUE(font->has_glyph(cp)) << int(cp);
        // Their accented letters are composites, some a unit beyond the boxes they claim.
        for (char32_t cp = 0x21; cp < 0x180; ++cp) {
            if ((cp >= 0x7F && cp <= 0xA0) || cp == 0xAD) continue;  // controls, soft hyphen
            EXPECT_TRUE(font->has_glyph(cp)) << std::hex << int(cp);
        }
        // The characters above U+FFFF must not be cut to 16 bits before the lookup. U+FFFF needs
        // care as well: a format 4 map closes with a segment for it, which leads to the missing
        // glyph and so must not count as a hit.
        for (const char32_t cp : {U'\u4E00', U'\U0001F600', U'\uE000', U'\uFFFF', U'\U0010FFFF'}) {
            EXPECT_FALSE(font->has_glyph(cp)) << int(cp);
        }
    }
}

// Lengths are fractions of the font size, so the bounds hold whatever the font's units per em are.
// Descent is negative because it points below the baseline. The limits are loose on purpose, but a
// value left in font units would fall far outside them.
TEST(FontFile, MeasuresInEms) {
    const auto font = FontFile::parse(regular());
    ASSERT_TRUE(font);
    const FontMetrics m = font->metrics();
    EXPECT_GT(m.ascent, 0.8f);
    EXPECT_LT(m.ascent, 1.2f);
    EXPECT_LT(m.descent, -0.1f);
    EXPECT_GT(m.descent, -0.5f);
    EXPECT_GE(m.line_gap, 0.0f);

    EXPECT_GT(font->advance_em(U'i'), 0.1f);
    EXPECT_LT(font->advance_em(U'i'), font->advance_em(U'W'));
    EXPECT_LT(font->advance_em(U'W'), 1.2f);
    // Characters without a glyph all take the missing-glyph box's advance, Latin range or not.
    EXPECT_GT(font->advance_em(U'\u4E00'), 0.0f);
    EXPECT_EQ(font->advance_em(U'\u4E00'), font->advance_em(U'\uE000'));
    EXPECT_EQ(font->advance_em(U'\u4E00'), font->advance_em(U'\u0001'));
}

// The bitmap's top counts rows downwards from the baseline, so it is negative for rows above it.
// An 'A' at 100 px has a top near -70 and a height near 70, and their sum near 0 means that it
// stands on the line.
TEST(FontFile, RasterizesGlyphsOnTheBaseline) {
    const auto font = FontFile::parse_borrowed(assets::montserrat_regular);
    ASSERT_TRUE(font);
    const GlyphBitmap a100 = font->rasterize(U'A', 100);
    ASSERT_GT(a100.width, 0u);
    ASSERT_EQ(a100.coverage.size(), std::size_t{a100.width} * a100.height);
    // A capital stands on the baseline and is about 0.7 em tall; rasterised unhinted it scales with the size.
    EXPECT_NEAR(a100.top + static_cast<int>(a100.height), 0, 1);
    EXPECT_NEAR(a100.height, 70, 3);
    // Full coverage inside a stem and none beside it show that the whole range from 0 to 255 is
    // used.
    EXPECT_EQ(*std::ranges::max_element(a100.coverage), 255);
    EXPECT_EQ(*std::ranges::min_element(a100.coverage), 0);
    const GlyphBitmap a50 = font->rasterize(U'A', 50);
    EXPECT_NEAR(a50.height * 2.0, a100.height, 3);

    const GlyphBitmap g = font->rasterize(U'g', 100);
    EXPECT_GT(g.top + static_cast<int>(g.height), 10) << "the descender reaches below the baseline";

    const GlyphBitmap space = font->rasterize(U' ', 100);
    // A zero in either dimension will do; what counts is that a blank has no pixels but can still
    // be asked for.
    EXPECT_EQ(space.width * space.height, 0u);
    EXPECT_TRUE(space.coverage.empty());
}

// The plain file serves as the reference. The ideograph is missing from the face, so the advance
// of the missing glyph is compared too.
TEST(FontFile, ReadsTheFirstFaceOfACollection) {
    const auto plain = FontFile::parse(regular());
    const auto collection = FontFile::parse(test::as_collection(regular()));
    ASSERT_TRUE(plain);
    ASSERT_TRUE(collection);
    for (const char32_t cp : {U'A', U'Ж', U'\u2026', U'\u4E00'}) {
        EXPECT_EQ(collection->has_glyph(cp), plain->has_glyph(cp));
        EXPECT_EQ(collection->advance_em(cp), plain->advance_em(cp));
    }
    EXPECT_EQ(collection->rasterize(U'Ж', 30).coverage, plain->rasterize(U'Ж', 30).coverage);
}

// The new map replaces the old one and reaches characters beyond 16 bits. A mapping to glyph
// 60000, which the font lacks, does not make the file fail; only that character counts as absent.
TEST(FontFile, ReadsFullRepertoireCharacterMaps) {
    const auto font =
        FontFile::parse(test::with_character_map(regular(), {{U'\U0001F600', 5}, {U'\u4E00', 6}, {U'\uE000', 60000}}));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->has_glyph(U'\U0001F600'));
    EXPECT_TRUE(font->has_glyph(U'\u4E00'));
    EXPECT_FALSE(font->has_glyph(U'\U0001F601'));
    EXPECT_FALSE(font->has_glyph(U'A')) << "the old map is gone";
    EXPECT_FALSE(font->has_glyph(U'\uE000')) << "mapped to a glyph the font does not have";
}

// Each case damages one fresh copy, and a single broken glyph is enough to have the whole font
// refused. The offsets are worked out once on the intact font and captured by the edits, which
// works because every copy starts with the same layout.
TEST(FontFile, RefusesMalformedFiles) {
    const std::string& m = regular();
    const FontTable glyf = font_table(m, "glyf"), head = font_table(m, "head"), hhea = font_table(m, "hhea");
    const FontTable maxp = font_table(m, "maxp"), hmtx = font_table(m, "hmtx"), loca = font_table(m, "loca");
    const FontTable cmap = font_table(m, "cmap");
    const std::uint16_t glyph_count = get_u16(m, maxp.offset + 4);
    const std::vector<std::uint16_t> roomy = roomy_glyphs(m, 10);
    // In the short format the offsets are 16-bit values counted in units of two bytes.
    ASSERT_EQ(get_u16(m, head.offset + 50), 0) << "the cases below edit short loca offsets";

    // The first Unicode subtable (Montserrat has format 4 only).
    const std::size_t segments = cmap.offset + test::get_u32(m, cmap.offset + 8);
    // The subtable starts with its format number. The offsets used below, such as 6 for twice the
    // segment count and 14 for the first segment end, hold for format 4 only.
    ASSERT_EQ(get_u16(m, segments), 4);

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // In the table directory, which has 12 header bytes and 16 per table, a record keeps its
    // table's offset at +8 and its length at +12. Glyph 5 spans the offsets 5 to 6, so making the
    // fifth one larger than the sixth gives it a negative length. A last offset of glyf.length / 2
    // + 1 ends past the outlines, because short offsets are doubled.
    const Case cases[] = {
        {"empty", [](std::string& f) { f.clear(); }},
        {"shorter than a header", [](std::string& f) { f.resize(11); }},
        {"table directory cut short", [](std::string& f) { f.resize(12 + 16 * get_u16(f, 4) - 1); }},
        {"glyph outlines cut in half", [&](std::string& f) { f.resize(glyf.offset + glyf.length / 2); }},
        {"garbage", [](std::string& f) { f = random_bytes(4096, 1); }},
        {"garbage behind a TrueType signature", [](std::string& f) { f = "\0\1\0\0" + random_bytes(4096, 2); }},
        {"CFF outlines", [](std::string& f) { f.replace(0, 4, "OTTO"); }},
        {"collection without faces", [](std::string& f) { f = test::as_collection(f); put_u32(f, 8, 0); }},
        {"collection face beyond the file", [](std::string& f) { f = test::as_collection(f); put_u32(f, 12, 1u << 30); }},
        {"more tables than the file holds", [](std::string& f) { put_u16(f, 4, 0xFFFF); }},
        {"table beyond the end", [&](std::string& f) { put_u32(f, glyf.record + 8, static_cast<std::uint32_t>(f.size() - 4)); }},
        {"table at offset 0", [&](std::string& f) { put_u32(f, head.record + 8, 0); }},
        {"0 units per em", [&](std::string& f) { put_u16(f, head.offset + 18, 0); }},
        {"unknown glyph offset format", [&](std::string& f) { put_u16(f, head.offset + 50, 2); }},
        {"no glyphs", [&](std::string& f) { put_u16(f, maxp.offset + 4, 0); }},
        {"no long horizontal metrics", [&](std::string& f) { put_u16(f, hhea.offset + 34, 0); }},
        {"horizontal metrics cut short", [&](std::string& f) { put_u32(f, hmtx.record + 12, 4); }},
        {"more glyphs than the tables hold", [&](std::string& f) { put_u16(f, maxp.offset + 4, 0xFFFF); }},
        {"glyph offsets going backwards",
         [&](std::string& f) { put_u16(f, loca.offset + 2 * 5, static_cast<std::uint16_t>(get_u16(f, loca.offset + 2 * 6) + 1)); }},
        {"glyph offsets past the outlines",
         [&](std::string& f) { put_u16(f, loca.offset + 2 * glyph_count, static_cast<std::uint16_t>(glyf.length / 2 + 1)); }},
        {"character maps outside their table",
         [&](std::string& f) {
             // Every subtable is hit, since one left intact could still serve as the map. The
             // value is close to the 32-bit limit, so adding the table's start in 32 bits could
             // wrap round to a small number.
             for (std::size_t i = 0; i < get_u16(f, cmap.offset + 2); ++i) put_u32(f, cmap.offset + 8 + 8 * i, 0xFFFFFF00);
         }},
        {"segment count past the table", [&](std::string& f) { put_u16(f, segments + 6, 0xFFFE); }},
        {"segments out of order", [&](std::string& f) { put_u16(f, segments + 14, 0xFFFE); }},
        {"glyph index array past the table",
         [&](std::string& f) {
             // The range offsets come after 14 header bytes, the segment ends, 2 bytes of padding,
             // the starts and the deltas. The field at +6 already holds twice the segment count,
             // so each of the three arrays is that many bytes long. A range offset counts from its
             // own position, which puts 0xFFF0 far behind it.
             const std::size_t ranges = segments + 16 + 3 * std::size_t{get_u16(f, segments + 6)};
             put_u16(f, ranges, 0xFFF0);
         }},
        {"instructions past the glyph",
         [&](std::string& f) {
             const auto [at, length] = test::glyph_data(f, roomy[0]);
             const auto contours = get_u16(f, at);
             ASSERT_LT(contours, 0x8000);
             // The instruction length follows the contour ends, two bytes each. Composites have no
             // such field here, hence the check on the contour count above.
             put_u16(f, at + 10 + 2 * contours, 0xFFFF);
         }},
        {"contour ends going backwards",
         [&](std::string& f) {
             // The second contour's end falls on the two bytes that held the instruction length,
             // which are 0, so the ends do not rise.
             std::string g = single_point(true);
             put_u16(g, 0, 2);  // two contours, both ending at point 0
             put_glyph(f, roomy[0], g);
         }},
        {"last contour a lone point off the curve", [&](std::string& f) { put_glyph(f, roomy[0], single_point(false)); }},
        {"composite containing itself", [&](std::string& f) { put_glyph(f, roomy[0], composite({roomy[0]})); }},
        {"composite cycle",
         [&](std::string& f) {
             // Neither glyph names itself, so looking for direct self-reference is not enough to
             // catch this.
             put_glyph(f, roomy[0], composite({roomy[1]}));
             put_glyph(f, roomy[1], composite({roomy[0]}));
         }},
        {"composite of a glyph the font lacks", [&](std::string& f) { put_glyph(f, roomy[0], composite({glyph_count})); }},
        {"composite placed by matching points",
         [&](std::string& f) { put_glyph(f, roomy[0], composite({.glyph = 1, .by_points = true})); }},
        {"composite running past its glyph",
         [&](std::string& f) { put_glyph(f, roomy[0], runaway_composite(test::glyph_data(f, roomy[0]).second, 1)); }},
        {"composites nested nine deep",
         [&](std::string& f) {
             // Ten glyphs give nine links, and the last glyph keeps its own simple outline. Every
             // link is valid by itself, so only the depth can cause the refusal.
             for (std::size_t i = 0; i + 1 < roomy.size(); ++i) put_glyph(f, roomy[i], composite({roomy[i + 1]}));
         }},
    };
    for (const Case& c : cases) {
        std::string font = m;
        c.damage(font);
        EXPECT_FALSE(FontFile::parse(font)) << c.name;
    }
}

// Guards against a reader that turns down too much. Each glyph is reached through a private-use
// character, because the characters it originally belonged to are not known here.
TEST(FontFile, AcceptsWhatTheRefusalsDrawTheLineAt) {
    // The counterparts of refused cases: a lone point on the curve, composites nested two deep.
    const std::vector<std::uint16_t> roomy = roomy_glyphs(regular(), 3);
    std::string lone = regular();
    put_glyph(lone, roomy[0], single_point(true));
    std::string nested = regular();
    put_glyph(nested, roomy[0], composite({roomy[1]}));
    put_glyph(nested, roomy[1], composite({roomy[2]}));

    for (const auto& [font, glyph] : {std::pair{lone, roomy[0]}, std::pair{nested, roomy[0]}}) {
        const auto parsed = FontFile::parse(test::with_character_map(font, {{U'\uE000', glyph}}));
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(parsed->has_glyph(U'\uE000'));
        // The bitmap is not checked, as a lone point encloses no area; the call only has to
        // return.
        parsed->rasterize(U'\uE000', 40);
    }
}

// Expects `unmapped` to be a character the font's map does not hold, so that drawing it gives the
// missing glyph to compare with. Position and size are compared along with the pixels, at several
// sizes because rounding to pixels can make a glyph fail at one size only.
void expect_drawn_as_missing_glyph(const FontFile& font, char32_t cp, char32_t unmapped) {
    EXPECT_FALSE(font.has_glyph(cp));
    EXPECT_EQ(font.advance_em(cp), font.advance_em(unmapped));
    for (const std::uint16_t px : {4, 40, 400}) {
        const GlyphBitmap drawn = font.rasterize(cp, px), missing = font.rasterize(unmapped, px);
        EXPECT_EQ(std::tie(drawn.width, drawn.height, drawn.left, drawn.top, drawn.coverage),
                  std::tie(missing.width, missing.height, missing.left, missing.top, missing.coverage))
            << px << " px";
    }
}

// These fonts must load, and only the one glyph is replaced. The first roomy glyph is the one
// under test; the second serves as the composites' part.
TEST(FontFile, DrawsGlyphsTheRasteriserWouldFailOnAsTheMissingGlyph) {
    const std::vector<std::uint16_t> roomy = roomy_glyphs(regular(), 2);
    const std::string triangle = outline({{0, 0}, {100, 0}, {0, 100}}, {0, 0, 100, 100});
    const std::string wide = outline({{0, 0}, {20000, 0}, {0, 100}}, {0, 0, 20000, 100});
    constexpr Box kAnyBox{-32768, -32768, 32767, 32767};
    struct Case {
        const char* name;
        std::string glyph;
        std::string part;  // written over the glyph the composites take as their part
        bool drawable;
    };
    // With the widest possible box the first two cases turn on the 16-bit range alone: 20000 +
    // 15000 is 35000, and 20000 at nearly double scale about 40000, both above 32767. In the
    // scaled case 4000 units at 0x2000 give 2000 for the true scale and 1000 for its square, and
    // the box holds both. A small overshoot is tolerated: 101 against 100, or -5 against -10,
    // still draws, while 40 against -10 does not.
    const Case cases[] = {
        {"part moved past 16 bits", composite({roomy[1], 15000}, kAnyBox), wide, false},
        {"part scaled past 16 bits", composite({.glyph = roomy[1], .scale = 0x7FFF}, kAnyBox), wide, false},
        // Scaled parts come out at the square of their scale; a box drawn for the true scale still holds them.
        {"part scaled, in a box for its true scale", composite({.glyph = roomy[1], .scale = 0x2000}, {0, 0, 2000, 200}),
         outline({{0, 0}, {4000, 0}, {0, 400}}, {0, 0, 4000, 400}), true},
        {"part outside the composite's box", composite({roomy[1], 0, 5000}, {0, 0, 100, 100}), triangle, false},
        {"part moved a unit beyond the composite's box", composite({roomy[1], 1, 1}, {0, 0, 100, 100}), triangle, true},
        {"outline far outside its box", outline({{0, 0}, {5000, 0}, {0, 100}}, {0, 0, 100, 100}), "", false},
        {"box upside down", outline({{0, 0}, {100, 0}, {0, 100}}, {100, 100, 0, 0}), "", false},
        // The bitmap's first row is the baseline's at small sizes, where an edge above the bitmap breaks the
        // rasteriser.
        {"box below the baseline, outline above it",
         outline({{0, -100}, {100, -100}, {100, 20}, {0, 40}}, {0, -100, 100, -10}), "", false},
        {"box below the baseline, outline a little above the box",
         outline({{0, -100}, {100, -100}, {100, -8}, {0, -5}}, {0, -100, 100, -10}), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string font = regular();
        put_glyph(font, roomy[0], c.glyph);
        if (!c.part.empty()) put_glyph(font, roomy[1], c.part);
        // The new map drops all old entries, so 'A' has to be mapped again for the check on an
        // undamaged glyph.
        const auto parsed = FontFile::parse(test::with_character_map(font, {{U'\uE000', roomy[0]}, {U'A', 36}}));
        ASSERT_TRUE(parsed);
        if (c.drawable) {
            EXPECT_TRUE(parsed->has_glyph(U'\uE000'));
            for (const std::uint16_t px : {4, 40, 400}) EXPECT_GT(parsed->rasterize(U'\uE000', px).width, 0u);
        } else {
            expect_drawn_as_missing_glyph(*parsed, U'\uE000', U'\uE00F');
            // Without this the comparison above could pass on two empty bitmaps.
            EXPECT_GT(parsed->rasterize(U'\uE00F', 40).width, 0u) << "the missing-glyph box still draws";
        }
        EXPECT_TRUE(parsed->has_glyph(U'A')) << "other glyphs are left alone";
    }
}

// Here the fallback itself, glyph 0, leaves its box: its outline reaches x = 5000 where the box
// ends at 100. Nothing is left to draw in its place, so the bitmap is empty, yet the advance
// stays, since it is stored apart from the outline. Other glyphs must come out pixel for pixel as
// before.
TEST(FontFile, DrawsNothingForADamagedMissingGlyph) {
    std::string font = regular();
    put_glyph(font, 0, outline({{0, 0}, {5000, 0}, {0, 100}}, {0, 0, 100, 100}));
    const auto parsed = FontFile::parse(font);
    ASSERT_TRUE(parsed);
    const auto intact = FontFile::parse(regular());
    EXPECT_EQ(parsed->advance_em(U'\uE000'), intact->advance_em(U'\uE000'));
    for (const std::uint16_t px : {4, 40, 400}) EXPECT_TRUE(parsed->rasterize(U'\uE000', px).coverage.empty());
    EXPECT_EQ(parsed->rasterize(U'A', 40).coverage, intact->rasterize(U'A', 40).coverage);
}

// Runs whole damaged fonts from fixtures instead of edited copies. 'Z' serves as the unmapped
// character, so neither fixture may have a glyph for it.
TEST(FontFile, ReadsFontsWithDamagedGlyphsAndDrawsThemAsTheMissingGlyph) {
    struct Case {
        const char* fixture;
        // UTF-32, so that the loop takes the emoji as one character.
        std::u32string damaged;
        bool missing_glyph_draws;
    };
    const Case cases[] = {
        // A composite moves its part past the rasteriser's 16-bit coordinates; a simple glyph leaves its box.
        {"font-composite-float-cast.ttf", U"BC\U0001F600", true},
        // Every outline but one leaves its box, the missing glyph's among them: its box is upside down.
        {"font-rasterizer-assertion.ttf", U"BC\U0001F600", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto bytes = test::fixture_bytes(c.fixture);
        const auto font = FontFile::parse(std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(font);
        for (const char32_t cp : c.damaged) expect_drawn_as_missing_glyph(*font, cp, U'Z');
        // Where the missing glyph is damaged as well, the comparisons above match empty bitmaps;
        // this line states which of the two situations a fixture is in.
        EXPECT_EQ(font->rasterize(U'Z', 40).coverage.empty(), !c.missing_glyph_draws);
        EXPECT_TRUE(font->has_glyph(U'A'));
        EXPECT_GT(font->rasterize(U'A', 40).width, 0u);
    }
}

}  // namespace
}  // namespace vc::platform
