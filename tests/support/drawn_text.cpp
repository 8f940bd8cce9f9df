/*
 * Finds a text by drawing it again: the runs go to a scratch canvas from pen position 0, 0, and
 * the quads recorded there form a pattern that is looked for as an unbroken stretch of the real
 * canvas's quads.
 */
#include "support/drawn_text.h"

#include "render/text.h"

#include <cmath>
#include <vector>

namespace vc::test {
namespace {

using Quad = FakeCanvas::TexturedQuad;

bool near(float a, float b) { return std::abs(a - b) < 1e-3f; }

// Offsets are taken from each stretch's first quad, so the pattern fits wherever the text was
// drawn. The colour only has to be the same throughout the stretch, as the pattern's own white
// says nothing about it.
bool matches_at(const std::vector<Quad>& drawn, std::size_t at, const std::vector<Quad>& pattern) {
    if (at + pattern.size() > drawn.size()) return false;
    for (std::size_t j = 0; j < pattern.size(); ++j) {
        const Quad& d = drawn[at + j];
        const Quad& p = pattern[j];
        if (d.texture != p.texture || d.uv != p.uv || d.color != drawn[at].color || !near(d.w, p.w) ||
            !near(d.h, p.h) || !near(d.x - drawn[at].x, p.x - pattern[0].x) ||
            !near(d.y - drawn[at].y, p.y - pattern[0].y)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<DrawnText> find_text(const FakeCanvas& canvas, render::FontSet& fonts, std::string_view text,
                                   std::uint32_t slot, float size, std::size_t nth) {
    FakeCanvas scratch;
    render::draw_runs(scratch, fonts, text, slot, 0, 0, size, {1, 1, 1, 1});
    const std::vector<Quad> pattern = scratch.calls_of<Quad>();
    const std::vector<Quad> drawn = canvas.calls_of<Quad>();
    // An empty pattern would match at every position and has no first quad to measure from.
    if (pattern.empty()) return std::nullopt;
    for (std::size_t at = 0; at < drawn.size(); ++at) {
        if (!matches_at(drawn, at, pattern)) continue;
        // With nth 1 the first match is skipped and brings nth to 0, so the second is returned.
        if (nth-- > 0) continue;
        // The pattern's pen started at 0, 0, so the shift between the first quads is the pen
        // position: 112 drawn against 2 in the pattern gives 110.
        return DrawnText{drawn[at].x - pattern[0].x, drawn[at].y - pattern[0].y,
                         render::text_width(fonts, text, slot, size), drawn[at].color};
    }
    return std::nullopt;
}

}  // namespace vc::test
