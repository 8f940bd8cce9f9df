#include "assets/embedded.h"
#include "platform/font_file.h"
#include "platform/os.h"
#include "render/text.h"
#include "support/env.h"
#include "support/fake_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vc::render {
namespace {

using Quad = test::FakeCanvas::TexturedQuad;
constexpr platform::Color kInk{0.25f, 0.5f, 0.75f, 0.9f};
constexpr float kSize = 14;

// Montserrat only: WINDIR points at an empty folder, so no fallback file is ever found.
class TextTest : public ::testing::Test {
protected:
    float width(std::string_view text) { return text_width(fonts, text, kSlotRegular, kSize); }

    // The quads of drawing the text alone on a fresh table and canvas.
    static std::vector<Quad> drawn_alone(std::string_view text, std::uint32_t slot, float x, float y,
                                         float scale = 1.0f) {
        FontSet fresh = make_font_set(scale);
        test::FakeCanvas canvas;
        draw_runs(canvas, fresh, text, slot, x, y, kSize, kInk);
        return canvas.calls_of<Quad>();
    }

    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};
    FontSet fonts = make_font_set(1.0f);
    test::FakeCanvas canvas;
};

// Quads placed alike, whatever texture they were packed into.
void expect_same_places(const std::vector<Quad>& actual, const std::vector<Quad>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << i;
        EXPECT_EQ(actual[i].w, expected[i].w) << i;
        EXPECT_EQ(actual[i].h, expected[i].h) << i;
        EXPECT_EQ(actual[i].color, expected[i].color) << i;
    }
}

TEST_F(TextTest, WidthSumsTheRunsAndSkipsControlCharacters) {
    EXPECT_EQ(width(""), 0.0f);
    EXPECT_EQ(width("\t\r\n"), 0.0f);
    EXPECT_EQ(width("a\tb\r\n"), width("ab"));
    EXPECT_EQ(width("Hello world"), run_width(fonts, kSlotRegular, "Hello world", kSize));

    // A character the cache sends to slot 1 makes three runs, each measured in its own slot.
    fonts.cp_cache[U'\u2605'] = kSlotSemiBold;
    const float expected = run_width(fonts, kSlotRegular, "a", kSize) + run_width(fonts, kSlotSemiBold, "\u2605", kSize) +
                           run_width(fonts, kSlotRegular, "b", kSize);
    EXPECT_EQ(width("a\u2605b"), expected);
}

TEST_F(TextTest, DrawRunsSnapsOnlyTheStartOfEachRun) {
    fonts.cp_cache[U'\u2605'] = kSlotSemiBold;
    const float a = run_width(fonts, kSlotRegular, "a", kSize);
    const float star = run_width(fonts, kSlotSemiBold, "\u2605", kSize);

    const float advance = draw_runs(canvas, fonts, "a\u2605bc", kSlotRegular, 10.4f, 20.6f, kSize, kInk);
    EXPECT_NEAR(advance, width("a\u2605bc"), 1e-4);

    // Each run lands where it would when drawn alone from its rounded start, on the rounded baseline.
    std::vector<Quad> expected = drawn_alone("a", kSlotRegular, 10, 21);
    for (const Quad& q : drawn_alone("\u2605", kSlotSemiBold, std::round(10.4f + a), 21)) expected.push_back(q);
    for (const Quad& q : drawn_alone("bc", kSlotRegular, std::round(10.4f + a + star), 21)) expected.push_back(q);
    expect_same_places(canvas.calls_of<Quad>(), expected);
}

TEST_F(TextTest, GlyphQuadsAreTheRasterisedGlyphsScaledToTheSize) {
    const auto face = platform::FontFile::parse_borrowed(assets::montserrat_regular);
    ASSERT_TRUE(face);
    struct Case {
        float scale, size;
        std::uint16_t px;
    };
    // Raster sizes follow the display scale and clamp to 4..400; quads always come out at the logical size.
    for (const Case c : {Case{1, 14, 14}, Case{2, 14, 28}, Case{0.5f, 14, 7}, Case{1, 1000, 400}, Case{1, 1, 4}}) {
        FontSet scaled = make_font_set(c.scale);
        test::FakeCanvas out;
        draw_runs(out, scaled, "A", kSlotRegular, 3.0f, 30.0f, c.size, kInk);

        const platform::GlyphBitmap glyph = face->rasterize(U'A', c.px);
        const float k = c.size / c.px;
        const auto quads = out.calls_of<Quad>();
        ASSERT_EQ(quads.size(), 1u) << c.scale << " x " << c.size;
        EXPECT_EQ(quads[0].x, 3.0f + glyph.left * k);
        EXPECT_EQ(quads[0].y, 30.0f + glyph.top * k);
        EXPECT_EQ(quads[0].w, glyph.width * k);
        EXPECT_EQ(quads[0].h, glyph.height * k);
        EXPECT_EQ(quads[0].color, kInk);

        // Uploaded white, coverage as alpha, into the texture and place the quad samples.
        const auto uploads = out.calls_of<test::FakeCanvas::UpdateTexture>();
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].texture, quads[0].texture);
        EXPECT_EQ(uploads[0].width, glyph.width);
        EXPECT_EQ(uploads[0].height, glyph.height);
        std::vector<std::uint8_t> expected;
        for (const std::uint8_t coverage : glyph.coverage) expected.insert(expected.end(), {255, 255, 255, coverage});
        EXPECT_EQ(uploads[0].rgba, expected);
        const float page = GlyphAtlas::kPageSize;
        EXPECT_EQ(quads[0].uv, (platform::UvRect{uploads[0].x / page, uploads[0].y / page,
                                                 (uploads[0].x + glyph.width) / page,
                                                 (uploads[0].y + glyph.height) / page}));
    }
}

TEST_F(TextTest, BlanksDrawNothingButAdvance) {
    EXPECT_EQ(draw_runs(canvas, fonts, "", kSlotRegular, 5, 5, kSize, kInk), 0.0f);
    EXPECT_TRUE(canvas.calls.empty());

    // U+3000 is white space Montserrat has no glyph for: measured by the missing-glyph box, drawn as nothing.
    ASSERT_FALSE(fonts.slots[kSlotRegular].font->has_glyph(U'\u3000'));
    const float advance = draw_runs(canvas, fonts, " \u3000", kSlotRegular, 5, 5, kSize, kInk);
    EXPECT_GT(advance, width(" "));
    EXPECT_TRUE(canvas.calls_of<Quad>().empty());

    // A character no face has is drawn as the base face's missing-glyph box.
    draw_runs(canvas, fonts, "\uE000", kSlotRegular, 5, 5, kSize, kInk);
    EXPECT_EQ(canvas.calls_of<Quad>().size(), 1u);
}

TEST_F(TextTest, AtlasUploadsEachGlyphOnceAndPacksPagesWithoutOverlap) {
    draw_runs(canvas, fonts, "Hello", kSlotRegular, 0, 20, kSize, kInk);
    const std::size_t uploads = canvas.calls_of<test::FakeCanvas::UpdateTexture>().size();
    EXPECT_EQ(uploads, 4u) << "H, e, l, o";
    draw_runs(canvas, fonts, "Hello", kSlotRegular, 50, 80, kSize, kInk);
    EXPECT_EQ(canvas.calls_of<test::FakeCanvas::UpdateTexture>().size(), uploads);

    // Large glyphs at many sizes fill several pages.
    for (int size = 100; size <= 400; size += 10) {
        draw_runs(canvas, fonts, "W@", kSlotBold, 0, 400, static_cast<float>(size), kInk);
    }
    const auto pages = canvas.calls_of<test::FakeCanvas::CreateTexture>();
    EXPECT_GE(pages.size(), 2u);
    for (const auto& page : pages) {
        EXPECT_EQ(page.width, GlyphAtlas::kPageSize);
        EXPECT_EQ(page.height, GlyphAtlas::kPageSize);
    }
    const auto rects = canvas.calls_of<test::FakeCanvas::UpdateTexture>();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& r = rects[i];
        ASSERT_GE(r.texture.value, 1u);
        ASSERT_LE(r.texture.value, pages.size());
        EXPECT_LE(r.x + r.width, GlyphAtlas::kPageSize);
        EXPECT_LE(r.y + r.height, GlyphAtlas::kPageSize);
        EXPECT_EQ(r.rgba.size(), std::size_t{4} * r.width * r.height);
        for (std::size_t j = 0; j < i; ++j) {
            const auto& o = rects[j];
            const bool apart = o.texture != r.texture || r.x >= o.x + o.width || o.x >= r.x + r.width ||
                               r.y >= o.y + o.height || o.y >= r.y + r.height;
            ASSERT_TRUE(apart) << "uploads " << j << " and " << i << " overlap";
        }
    }
}

TEST_F(TextTest, FittedTextShortensWithAnEllipsis) {
    struct Case {
        const char* text;
        std::optional<std::string> fits;  // the width is this text's; none: width 0
        std::string drawn;                // empty: nothing drawn
    };
    const Case cases[] = {
        {"Hello world", "Hello world", "Hello world"},
        {"Hello world", "Hello w\u2026", "Hello w\u2026"},
        {"Hello world", "Hello\u2026", "Hello\u2026"},
        // The blank before the removed w is trimmed, though "Hello …" would fit.
        {"Hello world", "Hello \u2026", "Hello\u2026"},
        {"Hello", "\u2026", "\u2026"},
        {"Hello", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        FontSet fresh = make_font_set(1.0f);
        test::FakeCanvas out;
        const float max_width = c.fits ? text_width(fresh, *c.fits, kSlotRegular, kSize) : 0.0f;
        draw_text_fitted(out, fresh, c.text, kSlotRegular, 7.3f, 12, kSize, kInk, max_width);
        EXPECT_EQ(out.calls_of<Quad>(), drawn_alone(c.drawn, kSlotRegular, 7.3f, 12)) << c.text << " in " << max_width;
    }
    // A pill sized as its label's width plus padding hands on its width less the padding, which the float sum and
    // difference may leave a hair short: the label must still stand whole.
    FontSet fresh = make_font_set(1.0f);
    test::FakeCanvas out;
    const float label = text_width(fresh, "Deutsch", kSlotRegular, kSize);
    draw_text_fitted(out, fresh, "Deutsch", kSlotRegular, 7.3f, 12, kSize, kInk, label - 0.001f);
    EXPECT_EQ(out.calls_of<Quad>(), drawn_alone("Deutsch", kSlotRegular, 7.3f, 12));
}

TEST_F(TextTest, WrapBreaksAtNewlinesBlanksAndInsideLongWords) {
    using Lines = std::vector<std::string>;
    ASSERT_LT(width("ab"), width("cde")) << "the last case relies on these widths";
    ASSERT_LE(width("fgh"), width("cde"));
    struct Case {
        const char* text;
        std::optional<std::string> fits;  // the width is this text's; none: 1 pixel
        Lines lines;
    };
    const Case cases[] = {
        {"", "", {""}},
        {"a\n", "a", {"a", ""}},
        {"a\n\nb", "a", {"a", "", "b"}},
        {"a\rb", "a\rb", {"a\rb"}},
        {"one two three", "one two", {"one two", "three"}},
        {"one two three", "one two three", {"one two three"}},
        {"  a", "a", {"a"}},
        {"a  b", "a  b", {"a  b"}},
        {"aaaaaa", "aaa", {"aaa", "aaa"}},
        {"abc", std::nullopt, {"a", "b", "c"}},
        {"ab cdefgh", "cde", {"ab", "cde", "fgh"}},
    };
    for (const Case& c : cases) {
        const float max_width = c.fits ? width(*c.fits) : 1.0f;
        EXPECT_EQ(wrap_text(fonts, c.text, kSlotRegular, kSize, max_width), c.lines) << c.text;
    }
}

}  // namespace
}  // namespace vc::render
