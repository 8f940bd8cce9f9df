#pragma once

#include "platform/canvas.h"
#include "render/font_set.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Drawing and measuring text through the font table: every text is cut into runs by slot first, so characters the
// requested face lacks come from fallback faces. Sizes and positions are logical pixels; y is the baseline. The
// drawing calls need the frame's canvas, always the same one for a FontSet (its glyph atlas lives there).
namespace vc::render {

// The sum of the run widths; 0 for a text without runs.
float text_width(FontSet& fonts, std::string_view text, std::uint32_t slot, float size);

// Draws the text with its left end at x and returns the width drawn. Only the start of each run is snapped to a
// whole pixel; run widths add up unrounded, as text_width adds them, so measuring and drawing agree.
float draw_runs(platform::Canvas& canvas, FontSet& fonts, std::string_view text, std::uint32_t slot, float x,
                float y, float size, platform::Color color);

// How far a text may exceed max_width and still count as fitting, logical pixels.
inline constexpr float kFitTolerance = 0.01f;

// Draws the text, or when it is wider than max_width the longest shortening that fits with "…" after it (blanks
// before the "…" trimmed); nothing when not even "…" fits.
void draw_text_fitted(platform::Canvas& canvas, FontSet& fonts, std::string_view text, std::uint32_t slot, float x,
                      float y, float size, platform::Color color, float max_width);

// Breaks the text into lines no wider than max_width: at "\n" always, at blanks where a line would overflow, and
// inside words wider than max_width (at least one character a line).
std::vector<std::string> wrap_text(FontSet& fonts, std::string_view text, std::uint32_t slot, float size,
                                   float max_width);

// Wrapped lines with their widths, for centring them.
struct MeasuredLines {
    std::vector<std::string> lines;
    std::vector<float> widths;
    float widest = 0.0f;
};

MeasuredLines wrap_measured(FontSet& fonts, std::string_view text, std::uint32_t slot, float size, float max_width);

}  // namespace vc::render
