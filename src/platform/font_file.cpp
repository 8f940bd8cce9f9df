/*
 * Checks a TrueType face once in full, then answers glyph, metric and bitmap queries straight from
 * its bytes. Both parse functions put a byte view into a Face and hand it to from_face, which runs
 * check_font and only then lets stb_truetype initialise on the same bytes. The checks go from
 * table directory to metrics to character map to glyph outlines, each filling in Layout fields
 * that later ones read, so their order matters. Queries then use the Layout without repeating the
 * bounds checks. Characters go through the character map to a glyph id, and that id selects the
 * advance or the outline.
 */
#include "platform/font_file.h"

#include "platform/font_bytes.h"
#include "platform/font_glyphs.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace vc::platform {
namespace {

using font_bytes::Bytes;
using font_bytes::s16;
using font_bytes::Table;
using font_bytes::u16;
using font_bytes::u32;

// The rasteriser does its offset arithmetic in int.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 30;
// Characters below this are looked up once at load, so Latin text never searches the character map.
constexpr char32_t kDirectRange = 0x250;

// Segments is subtable format 4, which covers characters up to U+FFFF; Groups is format 12, which
// covers all of Unicode.
enum class CmapFormat : std::uint8_t { Segments, Groups };

// What the checks established about a face; the readers below rely on nothing else.
struct Layout {
    // Where the face's table directory begins: 0 for a plain font file, the first listed face for
    // a collection.
    std::uint32_t font_start = 0;
    Table cmap, head, hhea, hmtx, loca, glyf, maxp;
    std::uint16_t num_glyphs = 0;
    // At least 1 once checked; advance_of relies on that when it subtracts 1.
    std::uint16_t num_hmetrics = 0;
    std::uint16_t units_per_em = 0;
    bool long_loca = false;
    CmapFormat cmap_format = CmapFormat::Segments;
    std::uint64_t subtable = 0;    // absolute offset of the character map subtable we read
    std::uint32_t cmap_count = 0;  // segments or groups
    // One state per glyph id, num_glyphs in all, so an id must be compared with num_glyphs before
    // it indexes this.
    std::vector<GlyphState> glyphs;
};

// The first record with the tag, as the rasteriser's own lookup takes it. An offset of 0 reads as "no such table"
// there, so it cannot stand for a real one here either.
std::optional<Table> find_table(Bytes d, std::uint32_t font_start, std::uint16_t num_tables, const char* tag) {
    for (std::uint32_t i = 0; i < num_tables; ++i) {
        // A 12-byte header precedes records of 16 bytes, so the third record (i = 2) starts 44
        // bytes after font_start. check_directory has already made sure that the whole record
        // array lies in the file.
        const std::uint64_t record = std::uint64_t{font_start} + 12 + 16 * std::uint64_t{i};
        if (std::memcmp(d.data() + record, tag, 4) != 0) continue;
        const Table t{u32(d, record + 8), u32(d, record + 12)};
        // A bad first match ends the search; a later record with the same tag is not tried. The
        // end is a 64-bit sum of two 32-bit values, so it cannot wrap.
        if (t.offset == 0 || t.end() > d.size()) return std::nullopt;
        return t;
    }
    return std::nullopt;
}

bool check_directory(Bytes d, Layout& l) {
    if (d.size() < 12 || d.size() > kMaxFileSize) return false;
    if (std::memcmp(d.data(), "ttcf", 4) == 0) {
        const std::uint32_t version = u32(d, 4);
        if (version != 0x00010000 && version != 0x00020000) return false;
        // The face count must be nonzero for a first face to exist, and 16 bytes are needed to
        // read that face's offset below.
        if (d.size() < 16 || u32(d, 8) == 0) return false;
        l.font_start = u32(d, 12);
    }
    // The offset comes from the file and may be close to 2^32; widening it before the addition
    // keeps the sum from wrapping past the test.
    if (std::uint64_t{l.font_start} + 12 > d.size()) return false;
    // TrueType outlines only: 'OTTO' (CFF) faces are refused rather than checked.
    const std::uint32_t sfnt = u32(d, l.font_start);
    if (sfnt != 0x00010000 && sfnt != 0x74727565) return false;
    const std::uint16_t num_tables = u16(d, l.font_start + 4);
    if (std::uint64_t{l.font_start} + 12 + 16 * std::uint64_t{num_tables} > d.size()) return false;

    const std::pair<const char*, Table*> wanted[] = {{"cmap", &l.cmap}, {"head", &l.head}, {"hhea", &l.hhea},
                                                     {"hmtx", &l.hmtx}, {"loca", &l.loca}, {"glyf", &l.glyf},
                                                     {"maxp", &l.maxp}};
    // The pointers lead into the Layout, so each table found is stored there directly. All seven
    // are required.
    for (const auto& [tag, table] : wanted) {
        const std::optional<Table> found = find_table(d, l.font_start, num_tables, tag);
        if (!found) return false;
        *table = *found;
    }
    return true;
}

bool check_metrics(Bytes d, Layout& l) {
    // These minimums cover the furthest two-byte fields read here: offset 50 in head, 4 in maxp
    // and 34 in hhea.
    if (l.head.length < 54 || l.maxp.length < 6 || l.hhea.length < 36) return false;
    l.units_per_em = u16(d, l.head.offset + 18);
    // This value divides every metric and scale later on, so zero must not get through.
    if (l.units_per_em < 16 || l.units_per_em > 16384) return false;
    const std::uint16_t loca_format = u16(d, l.head.offset + 50);
    if (loca_format > 1) return false;
    l.long_loca = loca_format == 1;
    l.num_glyphs = u16(d, l.maxp.offset + 4);
    if (l.num_glyphs == 0) return false;
    l.num_hmetrics = u16(d, l.hhea.offset + 34);
    if (l.num_hmetrics == 0) return false;
    // Glyphs past the long metrics repeat the last advance and keep only a side bearing.
    const std::uint64_t long_metrics = std::min(l.num_hmetrics, l.num_glyphs);
    // For example, 100 glyphs with 40 long metrics need 4 * 40 + 2 * 60 = 280 bytes. Taking the
    // minimum above keeps the subtraction from wrapping when the font declares more metrics than
    // glyphs.
    return 4 * long_metrics + 2 * (l.num_glyphs - long_metrics) <= l.hmtx.length;
}

bool check_segments(Bytes d, Layout& l, std::uint64_t bound) {
    const std::uint64_t sub = l.subtable;
    if (sub + 14 > bound) return false;
    const std::uint16_t seg_x2 = u16(d, sub + 6);
    if (seg_x2 == 0 || seg_x2 % 2 != 0) return false;
    // The arrays of ends, starts, deltas and ranges follow one another, with two spare bytes after
    // the ends. With seg_x2 = 8 (four segments), ends begin at sub + 14, starts at sub + 24 and
    // ranges at sub + 40, and the arrays finish at sub + 48.
    const std::uint64_t ends = sub + 14, starts = ends + seg_x2 + 2, ranges = starts + 2 * std::uint64_t{seg_x2};
    if (ranges + seg_x2 > bound) return false;
    // Starting at -1 lets the first segment begin at character 0.
    std::int32_t previous_end = -1;
    for (std::uint64_t i = 0; i < seg_x2 / 2u; ++i) {
        const std::uint16_t end = u16(d, ends + 2 * i), start = u16(d, starts + 2 * i);
        // Segments must ascend without overlap, because lookup_segments does a binary search on
        // their ends.
        if (start > end || start <= previous_end) return false;
        previous_end = end;
        // The lone U+FFFF segment is often malformed and is never looked up.
        const std::uint16_t range = u16(d, ranges + 2 * i);
        // A nonzero range is a byte distance from its own position to the glyph id of the
        // segment's first character. For characters 0x41 to 0x43 and a range of 4, the last id
        // sits 4 + 2 * 2 = 8 bytes on and ends at 10, which must not pass the bound.
        if (range != 0 && start != 0xFFFF && ranges + 2 * i + range + 2 * std::uint64_t(end - start) + 2 > bound) {
            return false;
        }
    }
    l.cmap_count = seg_x2 / 2u;
    return true;
}

bool check_groups(Bytes d, Layout& l, std::uint64_t bound) {
    const std::uint64_t sub = l.subtable;
    if (sub + 16 > bound) return false;
    const std::uint32_t count = u32(d, sub + 12);
    // Multiplied in 64 bits, since 12 times a 32-bit count can exceed 32 bits. A count of zero
    // passes and simply maps no character.
    if (sub + 16 + 12 * std::uint64_t{count} > bound) return false;
    std::int64_t previous_end = -1;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t start = u32(d, sub + 16 + 12 * i), end = u32(d, sub + 20 + 12 * i);
        // Ordered, disjoint groups are what the binary search in lookup_groups needs. The glyph
        // ids are not checked here; lookup_glyph compares each result with num_glyphs.
        if (start > end || start <= previous_end || end > 0x10FFFF) return false;
        previous_end = end;
    }
    l.cmap_count = count;
    return true;
}

// Picks a Unicode subtable, full repertoire before BMP-only, among the records the rasteriser would also accept.
bool check_cmap(Bytes d, Layout& l) {
    if (l.cmap.length < 4) return false;
    const std::uint16_t records = u16(d, l.cmap.offset + 2);
    if (4 + 8 * std::uint64_t{records} > l.cmap.length) return false;
    int best = 0;
    for (std::uint64_t i = 0; i < records; ++i) {
        const std::uint64_t record = l.cmap.offset + 4 + 8 * i;
        const std::uint16_t platform = u16(d, record), encoding = u16(d, record + 2);
        if (platform != 0 && !(platform == 3 && (encoding == 1 || encoding == 10))) continue;
        const std::uint64_t sub = l.cmap.offset + u32(d, record + 4);
        // Only the format field is needed at this point. A record pointing outside the table is
        // skipped, so another record can still serve.
        if (sub + 2 > l.cmap.end()) continue;
        const std::uint16_t format = u16(d, sub);
        const int score = format == 12 ? 2 : format == 4 ? 1 : 0;
        // The strict comparison keeps the first of several subtables of equal rank.
        if (score > best) {
            best = score;
            l.subtable = sub;
            l.cmap_format = format == 12 ? CmapFormat::Groups : CmapFormat::Segments;
        }
    }
    // Subtable lengths are not trusted (format 4's is only 16 bits); everything must lie in the cmap table.
    if (best == 0) return false;
    // If the chosen subtable fails its check, the font is refused; there is no fallback to a
    // lower-ranked one.
    return l.cmap_format == CmapFormat::Groups ? check_groups(d, l, l.cmap.end()) : check_segments(d, l, l.cmap.end());
}

std::optional<Layout> check_font(Bytes d) {
    Layout l;
    if (!check_directory(d, l) || !check_metrics(d, l) || !check_cmap(d, l)) return std::nullopt;
    // Runs last because it needs the table positions, offset format, glyph count and em size found
    // by the earlier checks.
    std::optional<std::vector<GlyphState>> glyphs =
        check_glyphs(d, {l.loca, l.glyf, l.long_loca, l.num_glyphs, l.units_per_em});
    if (!glyphs) return std::nullopt;
    l.glyphs = std::move(*glyphs);
    return l;
}

std::uint32_t lookup_segments(Bytes d, const Layout& l, char32_t cp) {
    // Besides characters too large for 16 bits, this keeps out U+FFFF, whose segment may carry a
    // range that check_segments did not verify.
    if (cp >= 0xFFFF) return 0;
    const std::uint64_t ends = l.subtable + 14, starts = ends + 2 * std::uint64_t{l.cmap_count} + 2;
    const std::uint64_t deltas = starts + 2 * std::uint64_t{l.cmap_count},
                        ranges = deltas + 2 * std::uint64_t{l.cmap_count};
    // Finds the first segment whose end is not below the character; the start test afterwards
    // catches characters in the gap before it.
    std::uint32_t lo = 0, hi = l.cmap_count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (u16(d, ends + 2 * std::uint64_t{mid}) < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == l.cmap_count) return 0;
    const std::uint64_t i = lo;
    const std::uint16_t start = u16(d, starts + 2 * i);
    if (cp < start) return 0;
    const std::uint16_t delta = u16(d, deltas + 2 * i), range = u16(d, ranges + 2 * i);
    // The delta wraps modulo 65536, which is how it expresses negative shifts: character 0x41 with
    // delta 0xFFE3 gives 0x10024, cut to glyph 0x24.
    if (range == 0) return (cp + delta) & 0xFFFF;
    const std::uint16_t glyph = u16(d, ranges + 2 * i + range + 2 * std::uint64_t(cp - start));
    // A stored 0 means no glyph, so the delta must not be added to it.
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
}

std::uint32_t lookup_groups(Bytes d, const Layout& l, char32_t cp) {
    const std::uint64_t groups = l.subtable + 16;
    std::uint32_t lo = 0, hi = l.cmap_count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (u32(d, groups + 12 * std::uint64_t{mid} + 4) < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == l.cmap_count) return 0;
    const std::uint64_t group = groups + 12 * std::uint64_t{lo};
    const std::uint32_t start = u32(d, group);
    if (cp < start) return 0;
    // Ids run on from the group's first glyph: a group starting at 0x1F600 with glyph 500 gives
    // 502 for 0x1F602. The 64-bit sum cannot wrap round to a small, valid-looking id.
    const std::uint64_t glyph = std::uint64_t{u32(d, group + 8)} + (cp - start);
    return glyph <= 0xFFFF ? static_cast<std::uint32_t>(glyph) : 0;
}

// The glyph of a character, 0 (the missing-glyph box) when the map has none, names a glyph the font lacks or one
// the rasteriser would fail on.
std::uint16_t lookup_glyph(Bytes d, const Layout& l, char32_t cp) {
    const std::uint32_t glyph =
        l.cmap_format == CmapFormat::Groups ? lookup_groups(d, l, cp) : lookup_segments(d, l, cp);
    // The count test must come first, as it guards the index into glyphs.
    return glyph < l.num_glyphs && l.glyphs[glyph] != GlyphState::Refused ? static_cast<std::uint16_t>(glyph) : 0;
}

float advance_of(Bytes d, const Layout& l, std::uint16_t glyph) {
    // Glyphs past the last long metric share its advance: with 40 metrics, glyph 75 reads metric
    // 39. An advance of 1024 at 2048 units per em comes out as 0.5.
    const std::uint64_t metric = std::min<std::uint64_t>(glyph, l.num_hmetrics - 1u);
    return static_cast<float>(u16(d, l.hmtx.offset + 4 * metric)) / static_cast<float>(l.units_per_em);
}

}  // namespace

struct FontFile::Face {
    // Left empty by parse_borrowed, where the caller keeps the bytes alive.
    std::string owned;
    // Views either owned or the caller's memory; info points into the same bytes, so neither may
    // move or change while the Face lives.
    Bytes bytes;
    Layout layout;
    stbtt_fontinfo info{};
    std::array<std::uint16_t, kDirectRange> direct_glyph{};
    std::array<float, kDirectRange> direct_advance{};

    std::uint16_t glyph(char32_t cp) const {
        return cp < kDirectRange ? direct_glyph[cp] : lookup_glyph(bytes, layout, cp);
    }
};

std::optional<FontFile> FontFile::parse(std::string bytes) {
    auto face = std::make_unique<Face>();
    face->owned = std::move(bytes);
    // The view is taken only after the move, since a short string may keep its characters inside
    // the string object itself. The Face then stays at one heap address, which keeps the view
    // valid.
    face->bytes = Bytes(reinterpret_cast<const unsigned char*>(face->owned.data()), face->owned.size());
    return from_face(std::move(face));
}

std::optional<FontFile> FontFile::parse_borrowed(std::span<const unsigned char> bytes) {
    auto face = std::make_unique<Face>();
    face->bytes = bytes;
    return from_face(std::move(face));
}

std::optional<FontFile> FontFile::from_face(std::unique_ptr<Face> face) {
    std::optional<Layout> layout = check_font(face->bytes);
    if (!layout) return std::nullopt;
    face->layout = std::move(*layout);
    // Must follow check_font, because the rasteriser follows the file's offsets without checking
    // them.
    if (!stbtt_InitFont(&face->info, face->bytes.data(), static_cast<int>(face->layout.font_start)))
        return std::nullopt;
    // Filled while the Face is still mutable; the result shares it as const. Each advance is taken
    // from the glyph just stored, so characters without one get glyph 0's advance.
    for (char32_t cp = 0; cp < kDirectRange; ++cp) {
        face->direct_glyph[cp] = lookup_glyph(face->bytes, face->layout, cp);
        face->direct_advance[cp] = advance_of(face->bytes, face->layout, face->direct_glyph[cp]);
    }
    return FontFile(std::shared_ptr<const Face>(std::move(face)));
}

bool FontFile::has_glyph(char32_t cp) const { return face_->glyph(cp) != 0; }

FontMetrics FontFile::metrics() const {
    const Bytes d = face_->bytes;
    const Layout& l = face_->layout;
    const float em = static_cast<float>(l.units_per_em);
    return {s16(d, l.hhea.offset + 4) / em, s16(d, l.hhea.offset + 6) / em, s16(d, l.hhea.offset + 8) / em};
}

float FontFile::advance_em(char32_t cp) const {
    if (cp < kDirectRange) return face_->direct_advance[cp];
    return advance_of(face_->bytes, face_->layout, face_->glyph(cp));
}

GlyphBitmap FontFile::rasterize(char32_t cp, std::uint16_t pixel_size) const {
    const int glyph = face_->glyph(cp);
    // Blank glyphs draw nothing, and so does a refused missing-glyph box, the only refused glyph a character can
    // still come to.
    if (face_->layout.glyphs[glyph] != GlyphState::Drawable) return {};
    // A pixel size of 0 is treated as 1. At 16 pixels and 2048 units per em the scale is 1/128.
    const float scale =
        static_cast<float>(std::max<std::uint16_t>(pixel_size, 1)) / static_cast<float>(face_->layout.units_per_em);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0, height = y1 - y0;
    constexpr int kMaxEdge = static_cast<int>(kMaxGlyphBitmapEdge);
    // Tested before the buffer is allocated, which limits the coverage to 2048 * 2048 bytes, or 4
    // MiB.
    if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge) return {};
    GlyphBitmap bitmap{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), x0, y0,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    // The third size argument is the row stride; passing the width packs rows without padding,
    // matching the buffer's size. The scale must be the one the box was measured with.
    stbtt_MakeGlyphBitmap(&face_->info, bitmap.coverage.data(), width, height, width, scale, scale, glyph);
    return bitmap;
}

}  // namespace vc::platform
