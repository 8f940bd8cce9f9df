#include "platform/font_glyphs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace vc::platform {
namespace {

using font_bytes::Bytes;
using font_bytes::s16;
using font_bytes::u16;
using font_bytes::u32;

// The rasteriser assembles composite glyphs by recursion; real fonts nest two or three deep.
constexpr int kMaxComponentDepth = 8;
// Bounds the outline assembled for one glyph, since composites add up the outlines of their parts.
constexpr std::uint64_t kMaxGlyphVertices = std::uint64_t{1} << 20;

// A box of font units; empty until something is added.
struct Box {
    std::int32_t x0 = std::numeric_limits<std::int32_t>::max();
    std::int32_t y0 = std::numeric_limits<std::int32_t>::max();
    std::int32_t x1 = std::numeric_limits<std::int32_t>::min();
    std::int32_t y1 = std::numeric_limits<std::int32_t>::min();

    bool empty() const { return x0 > x1; }
    void add(std::int32_t x, std::int32_t y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    void add(const Box& b) {
        if (b.empty()) return;
        add(b.x0, b.y0);
        add(b.x1, b.y1);
    }
};

// A part of a composite and the transform the rasteriser applies to it, read exactly as the rasteriser reads it
// (it multiplies by the transform's scales a second time).
struct Placement {
    std::uint16_t glyph = 0;
    float mtx[6] = {1, 0, 0, 1, 0, 0};
    float m = 1;
    float n = 1;
};

// What a glyph's assembled outline holds, as far as the rasteriser's limits are concerned.
struct Outline {
    std::uint64_t vertices = 0;  // a bound, 0 exactly when there are none
    Box points;                  // on- and off-curve points
    Box fields;                  // every coordinate stored, also the zero control points of straight edges
    bool fits_16_bits = true;
    Box header;  // the bounding box the glyph claims, from which its bitmap is sized
};

// The part's box moved into the composite as the rasteriser moves each vertex: computed in float, then cut to a
// 16-bit int, which is undefined outside its range. Each result grows or shrinks steadily with x and with y, so the
// box's corners bound what any vertex inside it becomes.
std::optional<Box> place(const Box& b, const Placement& p) {
    Box placed;
    for (const std::int32_t x : {b.x0, b.x1}) {
        for (const std::int32_t y : {b.y0, b.y1}) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float px = p.m * (p.mtx[0] * fx + p.mtx[2] * fy + p.mtx[4]);
            const float py = p.n * (p.mtx[1] * fx + p.mtx[3] * fy + p.mtx[5]);
            const auto in_range = [](float v) { return v > -32769.0f && v < 32768.0f; };  // false for NaN too
            if (!in_range(px) || !in_range(py)) return std::nullopt;
            placed.add(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
        }
    }
    return placed;
}

std::uint64_t loca_entry(Bytes d, const GlyphTables& t, std::uint32_t glyph) {
    return t.long_loca ? u32(d, t.loca.offset + 4 * std::uint64_t{glyph})
                       : 2 * std::uint64_t{u16(d, t.loca.offset + 2 * std::uint64_t{glyph})};
}

bool check_loca(Bytes d, const GlyphTables& t) {
    const std::uint64_t entry = t.long_loca ? 4 : 2;
    if ((std::uint64_t{t.num_glyphs} + 1) * entry > t.loca.length) return false;
    std::uint64_t previous = 0;
    for (std::uint32_t g = 0; g <= t.num_glyphs; ++g) {
        const std::uint64_t at = loca_entry(d, t, g);
        if (at < previous) return false;
        previous = at;
    }
    return previous <= t.glyf.length;
}

std::uint64_t axis_bytes(std::span<const std::uint8_t> flags, std::uint8_t byte_flag, std::uint8_t same_flag) {
    std::uint64_t bytes = 0;
    for (const std::uint8_t f : flags) bytes += (f & byte_flag) ? 1 : (f & same_flag) ? 0 : 2;
    return bytes;
}

// One axis of a simple glyph's points as the rasteriser reads it: deltas summed in 32 bits, each point kept cut to
// 16 bits. byte_flag: one unsigned byte follows, same_flag gives its sign; else same_flag repeats the last value.
void read_axis(Bytes d, std::uint64_t at, std::span<const std::uint8_t> flags, std::uint8_t byte_flag,
               std::uint8_t same_flag, std::int32_t& lo, std::int32_t& hi) {
    std::int32_t value = 0;
    for (const std::uint8_t f : flags) {
        if (f & byte_flag) {
            const std::int32_t delta = d[at++];
            value += (f & same_flag) ? delta : -delta;
        } else if (!(f & same_flag)) {
            value += s16(d, at);
            at += 2;
        }
        const std::int32_t kept = static_cast<std::int16_t>(value);
        lo = std::min(lo, kept);
        hi = std::max(hi, kept);
    }
}

// Walks a simple glyph exactly as the rasteriser will read it; gives its outline or nothing.
std::optional<Outline> check_simple_glyph(Bytes d, std::uint64_t at, std::uint64_t length, std::int16_t contours,
                                          std::vector<std::uint8_t>& flags) {
    std::uint64_t p = 10 + 2 * std::uint64_t(contours) + 2;
    if (p > length) return std::nullopt;
    std::int32_t last_end = -1;
    std::int32_t last_start = 0;
    for (std::int32_t c = 0; c < contours; ++c) {
        const std::int32_t end = u16(d, at + 10 + 2 * std::uint64_t(c));
        if (end <= last_end) return std::nullopt;
        last_start = last_end + 1;
        last_end = end;
    }
    const std::uint32_t points = static_cast<std::uint32_t>(last_end) + 1;
    p += u16(d, at + 10 + 2 * std::uint64_t(contours));

    flags.resize(points);
    std::uint8_t flag = 0;
    std::uint32_t repeat = 0;
    for (std::uint32_t i = 0; i < points; ++i) {
        if (repeat == 0) {
            if (p >= length) return std::nullopt;
            flag = d[at + p++];
            if (flag & 8) {
                if (p >= length) return std::nullopt;
                repeat = d[at + p++];
            }
        } else {
            --repeat;
        }
        flags[i] = flag;
    }
    const std::uint64_t x_bytes = axis_bytes(flags, 2, 16), y_bytes = axis_bytes(flags, 4, 32);
    if (p + x_bytes + y_bytes > length) return std::nullopt;
    // A contour that starts off the curve makes the rasteriser look at the next point; the last point has none.
    if (static_cast<std::uint32_t>(last_start) == points - 1 && !(flags.back() & 1)) return std::nullopt;

    Outline outline;
    outline.vertices = points + 2 * std::uint64_t(contours);
    read_axis(d, at + p, flags, 2, 16, outline.points.x0, outline.points.x1);
    read_axis(d, at + p + x_bytes, flags, 4, 32, outline.points.y0, outline.points.y1);
    outline.fields = outline.points;
    outline.fields.add(0, 0);
    return outline;
}

// Glyph outlines: every simple glyph walked, every composite's parts present and acyclic within the nesting bound,
// and every outline followed through its composites to where the rasteriser will put it.
class GlyphCheck {
public:
    GlyphCheck(Bytes d, const GlyphTables& t)
        : d_(d), t_(t), outlines_(t.num_glyphs), height_(t.num_glyphs, -1), first_part_(t.num_glyphs + 1, 0) {}

    std::optional<std::vector<GlyphState>> run() {
        std::vector<std::uint8_t> flags;
        for (std::uint32_t g = 0; g < t_.num_glyphs; ++g) {
            first_part_[g] = static_cast<std::uint32_t>(parts_.size());
            const std::uint64_t start = loca_entry(d_, t_, g);
            const std::uint64_t length = loca_entry(d_, t_, g + 1) - start;
            if (length == 0) {
                height_[g] = 0;
                continue;
            }
            if (length < 10) return std::nullopt;
            const std::uint64_t at = t_.glyf.offset + start;
            const std::int16_t contours = s16(d_, at);
            if (contours == 0) {
                height_[g] = 0;
            } else if (contours > 0) {
                const std::optional<Outline> outline = check_simple_glyph(d_, at, length, contours, flags);
                if (!outline) return std::nullopt;
                outlines_[g] = *outline;
                height_[g] = 0;
            } else if (contours != -1 || !read_parts(at, length)) {
                return std::nullopt;
            }
            // A box given upside down holds nothing.
            const std::int16_t x_min = s16(d_, at + 2), y_min = s16(d_, at + 4);
            const std::int16_t x_max = s16(d_, at + 6), y_max = s16(d_, at + 8);
            if (x_min <= x_max && y_min <= y_max) {
                outlines_[g].header.add(x_min, y_min);
                outlines_[g].header.add(x_max, y_max);
            }
        }
        first_part_[t_.num_glyphs] = static_cast<std::uint32_t>(parts_.size());
        for (std::uint32_t g = 0; g < t_.num_glyphs; ++g) {
            if (!resolve(g, 0)) return std::nullopt;
        }
        std::vector<GlyphState> states(t_.num_glyphs);
        for (std::uint32_t g = 0; g < t_.num_glyphs; ++g) states[g] = state_of(outlines_[g]);
        return states;
    }

private:
    GlyphState state_of(const Outline& o) const {
        if (o.vertices == 0) return GlyphState::Blank;
        return o.fits_16_bits && fits_bitmap(o) ? GlyphState::Drawable : GlyphState::Refused;
    }

    // The bitmap is sized from the bounding box the glyph claims. The rasteriser clips an outline that strays a
    // little beyond it (rounding in composites, its own way of scaling parts); one far outside is a damaged glyph.
    // Above the box it copes only while the bitmap's first row is not the baseline's: there it asserts on edges
    // that end above the bitmap, so a box that ends at or below the baseline keeps the outline there too.
    bool fits_bitmap(const Outline& o) const {
        const Box& box = o.header;
        if (box.empty()) return false;
        const std::int32_t slack = t_.units_per_em / 8;
        const std::int32_t top = box.y1 <= 0 ? std::min(box.y1 + slack, 0) : box.y1 + slack;
        return o.points.x0 >= box.x0 - slack && o.points.x1 <= box.x1 + slack && o.points.y0 >= box.y0 - slack &&
               o.points.y1 <= top;
    }

    bool read_parts(std::uint64_t at, std::uint64_t length) {
        std::uint64_t p = 10;
        std::uint16_t flags = 0;
        do {
            if (p + 4 > length) return false;
            flags = u16(d_, at + p);
            Placement part;
            part.glyph = u16(d_, at + p + 2);
            p += 4;
            // Parts placed by matching points are not supported by the rasteriser (it asserts).
            if (!(flags & 2)) return false;
            const std::uint64_t offsets = (flags & 1) ? 4 : 2;
            const std::uint64_t scales = (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (p + offsets + scales > length || part.glyph >= t_.num_glyphs) return false;
            read_placement(at + p, flags, part);
            p += offsets + scales;
            parts_.push_back(part);
        } while (flags & 0x20);
        return true;
    }

    void read_placement(std::uint64_t at, std::uint16_t flags, Placement& part) const {
        const auto scale = [&](std::uint64_t i) { return s16(d_, at + i) / 16384.0f; };
        if (flags & 1) {
            part.mtx[4] = s16(d_, at);
            part.mtx[5] = s16(d_, at + 2);
            at += 4;
        } else {
            part.mtx[4] = static_cast<std::int8_t>(d_[at]);
            part.mtx[5] = static_cast<std::int8_t>(d_[at + 1]);
            at += 2;
        }
        if (flags & 8) {
            part.mtx[0] = part.mtx[3] = scale(0);
        } else if (flags & 0x40) {
            part.mtx[0] = scale(0);
            part.mtx[3] = scale(2);
        } else if (flags & 0x80) {
            for (std::uint64_t i = 0; i < 4; ++i) part.mtx[i] = scale(2 * i);
        }
        const float* mtx = part.mtx;
        part.m = static_cast<float>(std::sqrt(static_cast<double>(mtx[0] * mtx[0] + mtx[1] * mtx[1])));
        part.n = static_cast<float>(std::sqrt(static_cast<double>(mtx[2] * mtx[2] + mtx[3] * mtx[3])));
    }

    // Recursion is bounded by the nesting limit; a cycle never completes and so runs into it.
    bool resolve(std::uint32_t g, int level) {
        if (height_[g] >= 0) return level + height_[g] <= kMaxComponentDepth;
        if (level >= kMaxComponentDepth) return false;
        int height = 0;
        Outline& outline = outlines_[g];
        for (std::uint32_t i = first_part_[g]; i < first_part_[g + 1]; ++i) {
            const Placement& part = parts_[i];
            if (!resolve(part.glyph, level + 1)) return false;
            height = std::max(height, height_[part.glyph] + 1);
            add_part(outline, outlines_[part.glyph], part);
            if (outline.vertices > kMaxGlyphVertices) return false;
        }
        height_[g] = static_cast<std::int8_t>(height);
        return true;
    }

    // The rasteriser leaves out parts without vertices.
    static void add_part(Outline& outline, const Outline& part, const Placement& placement) {
        if (part.vertices == 0) return;
        outline.vertices += part.vertices;
        const std::optional<Box> fields = part.fits_16_bits ? place(part.fields, placement) : std::nullopt;
        if (!fields) {
            outline.fits_16_bits = false;
            return;
        }
        // The points lie within the fields, so they fit wherever those do.
        outline.fields.add(*fields);
        outline.points.add(place(part.points, placement).value_or(Box{}));
    }

    Bytes d_;
    const GlyphTables& t_;
    std::vector<Outline> outlines_;
    std::vector<std::int8_t> height_;  // nesting below the glyph; -1 while unknown
    std::vector<std::uint32_t> first_part_;
    std::vector<Placement> parts_;
};

}  // namespace

std::optional<std::vector<GlyphState>> check_glyphs(Bytes d, const GlyphTables& tables) {
    if (!check_loca(d, tables)) return std::nullopt;
    return GlyphCheck(d, tables).run();
}

}  // namespace vc::platform
