#include "render/text.h"

#include "unicode/utf8.h"
#include "unicode/white_space.h"

#include <cmath>
#include <utility>

namespace vc::render {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool has_two_characters(std::string_view s) {
    if (s.empty()) return false;
    std::size_t pos = 0;
    unicode::decode_next(s, pos);
    return pos < s.size();
}

void wrap_paragraph(FontSet& fonts, std::string_view paragraph, std::uint32_t slot, float size, float max_width,
                    std::vector<std::string>& lines) {
    std::string line;
    for (std::size_t start = 0;;) {
        const std::size_t blank = paragraph.find(' ', start);
        const std::string_view word = paragraph.substr(start, blank == std::string_view::npos ? blank : blank - start);

        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && text_width(fonts, candidate, slot, size) > max_width) {
            lines.push_back(std::move(line));
            line = word;
        } else {
            line = std::move(candidate);
        }

        // A word too wide for a line of its own is cut; the first character of each cut line is never measured.
        while (has_two_characters(line) && text_width(fonts, line, slot, size) > max_width) {
            std::size_t end = 0;
            unicode::decode_next(line, end);
            while (end < line.size()) {
                std::size_t next = end;
                unicode::decode_next(line, next);
                if (text_width(fonts, std::string_view(line).substr(0, next), slot, size) > max_width) break;
                end = next;
            }
            lines.push_back(line.substr(0, end));
            line.erase(0, end);
        }

        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    lines.push_back(std::move(line));
}

// Walks the text run by run as split_runs cuts it, without building the runs (measuring and drawing run for every
// word of every frame): visit(cp, drawing slot, whether cp starts a run) for each character that is not dropped.
template <class Visit>
void walk_runs(FontSet& fonts, std::string_view text, std::uint32_t slot, Visit visit) {
    const std::uint32_t base = resolve_font(fonts.slots, slot);
    bool started = false;
    std::uint32_t run_slot = 0, drawn = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = unicode::decode_next(text, pos);
        if (is_dropped_character(cp)) continue;
        const std::uint32_t s = character_slot(fonts, cp, base);
        const bool run_start = !started || s != run_slot;
        if (run_start) {
            started = true;
            run_slot = s;
            drawn = drawing_slot(fonts, s);
        }
        // The caller indexes the slot list afresh: the fallback search may have grown it.
        visit(cp, drawn, run_start);
    }
}

}  // namespace

float text_width(FontSet& fonts, std::string_view text, std::uint32_t slot, float size) {
    float total = 0, run = 0;
    walk_runs(fonts, text, slot, [&](char32_t cp, std::uint32_t drawn, bool run_start) {
        if (run_start) {
            total += run;
            run = 0;
        }
        run += fonts.slots[drawn].font->advance_em(cp) * size;
    });
    return total + run;
}

float draw_runs(platform::Canvas& canvas, FontSet& fonts, std::string_view text, std::uint32_t slot, float x,
                float y, float size, platform::Color color) {
    const float baseline = std::round(y);
    const std::uint16_t px = raster_pixel_size(fonts.scale, size);
    const float k = size / px;
    float cx = x, pen = 0, left = 0;
    walk_runs(fonts, text, slot, [&](char32_t cp, std::uint32_t drawn, bool run_start) {
        if (run_start) {
            // Only the start of each run is snapped; the pen sums the same advances as text_width, in the same
            // order, so it ends on the run's width.
            cx += pen;
            pen = 0;
            left = std::round(cx);
        }
        const AtlasGlyph& g = fonts.atlas.glyph(canvas, *fonts.slots[drawn].font, drawn, cp, px);
        // White space the face lacks keeps its advance but would otherwise show as the missing-glyph box.
        if (g.texture.value != 0 && (g.in_font || !unicode::is_white_space(cp))) {
            canvas.textured_quad(g.texture, left + pen + g.left * k, baseline + g.top * k, g.width * k, g.height * k,
                                 g.uv, color);
        }
        pen += g.advance_em * size;
    });
    return cx + pen - x;
}

void draw_text_fitted(platform::Canvas& canvas, FontSet& fonts, std::string_view text, std::uint32_t slot, float x,
                      float y, float size, platform::Color color, float max_width) {
    // Callers size boxes as text width plus padding and pass the box less the padding; the float sum and
    // difference may come back a hair below the width, which must not cut a text that fits.
    max_width += kFitTolerance;
    if (text_width(fonts, text, slot, size) <= max_width) {
        draw_runs(canvas, fonts, text, slot, x, y, size, color);
        return;
    }
    std::string_view kept = text;
    while (!kept.empty()) {
        std::size_t end = kept.size();
        unicode::decode_prev(kept, end);
        kept = kept.substr(0, end);
        std::string candidate(unicode::trim_end(kept));
        candidate += kEllipsis;
        if (text_width(fonts, candidate, slot, size) <= max_width) {
            draw_runs(canvas, fonts, candidate, slot, x, y, size, color);
            return;
        }
    }
}

std::vector<std::string> wrap_text(FontSet& fonts, std::string_view text, std::uint32_t slot, float size,
                                   float max_width) {
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t newline = text.find('\n', start);
        wrap_paragraph(fonts, text.substr(start, newline == std::string_view::npos ? newline : newline - start), slot,
                       size, max_width, lines);
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    return lines;
}

MeasuredLines wrap_measured(FontSet& fonts, std::string_view text, std::uint32_t slot, float size, float max_width) {
    MeasuredLines measured;
    measured.lines = wrap_text(fonts, text, slot, size, max_width);
    for (const std::string& line : measured.lines) {
        measured.widths.push_back(text_width(fonts, line, slot, size));
        measured.widest = std::max(measured.widest, measured.widths.back());
    }
    return measured;
}

}  // namespace vc::render
