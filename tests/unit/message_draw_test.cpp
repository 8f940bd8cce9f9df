/*
 * Checks how a chat message becomes draw calls, by drawing it into a fake canvas that records
 * them. The first tests need no canvas and pin down the name colour and the timing of animated
 * emotes. The fixture then lays a message out, keeps a copy of that layout and draws it, and the
 * tests compare the recorded fills and quads with positions taken from the copy. The theme, the
 * clock and the counters are shared by the cases of one test, so a case sets what it depends on
 * before it calls draw.
 */
#include "render/message_draw.h"

#include "platform/os.h"
#include "render/colour.h"
#include "render/message_layout.h"
#include "support/chat_messages.h"
#include "support/env.h"
#include "support/fake_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vc::render {
namespace {

using test::FakeCanvas;

constexpr float kSize = 18;
const std::string kBlink = "https://img/blink";  // three frames of 100 ms, 2 x 2 pixels each
const std::string kPending = "https://img/pending";
const std::string kGone = "https://img/gone";  // never known to the cache, or evicted

// The tolerance is below one 8-bit colour step (1/255, about 0.0039), so rounding passes but
// colours one step apart still differ.
bool near(float a, float b) { return std::fabs(a - b) < 0.002f; }
bool near(platform::Color a, platform::Color b) {
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

// Pins the hash and the table together: the login abc must give entry 9, and entry 9 must be
// 0x78A0FF. The palette case of the next test relies on this pair.
TEST(NameColour, PaletteIndexFollowsTheLoginHash) {
    EXPECT_EQ(login_hash("abc") % kNamePaletteSize, 9u);
    EXPECT_EQ(login_hash("") % kNamePaletteSize, 1u);
    EXPECT_TRUE(near(palette_colour(9), rgb_hex(0x78A0FF)));
}

TEST(NameColour, RulesAndContrastAgainstTheBox) {
    struct Case {
        const char* what;
        settings::NameColor rule;
        std::string custom;
        std::optional<net::Rgba> user;
        float box_lum;
        platform::Color expected;
    };
    const settings::Theme theme;  // accent #07A0F8, text white
    // A colour too close to the luminance of the box is moved away from it: black on 0.0 becomes
    // 0.45, white on 1.0 becomes 0.55. Pure green on a dark box passes unchanged. The last case
    // gives the user a green as well, which the text rule must ignore in favour of the theme's
    // white.
    const Case cases[] = {
        {"black custom on a dark box is lightened", settings::NameColor::Custom, "#000000", {}, 0.0f,
         {0.45f, 0.45f, 0.45f, 1}},
        {"white on a light box is darkened", settings::NameColor::Platform, "", net::Rgba{1, 1, 1, 1}, 1.0f,
         {0.55f, 0.55f, 0.55f, 1}},
        {"a custom colour that does not parse is the accent", settings::NameColor::Custom, "nope", {}, 0.0f,
         rgb_hex(0x07A0F8)},
        {"the user's own colour", settings::NameColor::Platform, "", net::Rgba{0, 1, 0, 1}, 0.0f, {0, 1, 0, 1}},
        {"no user colour: the palette", settings::NameColor::Platform, "", {}, 0.0f, rgb_hex(0x78A0FF)},
        {"text rule on a light box", settings::NameColor::Text, "", net::Rgba{0, 1, 0, 1}, 0.9f,
         {0.55f, 0.55f, 0.55f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings::Theme t = theme;
        t.name_color = c.rule;
        t.name_custom = c.custom;
        net::ChatMessage message = test::chat_line("hi");
        message.login = "abc";
        message.colour = c.user;
        const platform::Color got = name_colour(message, t, c.box_lum);
        EXPECT_TRUE(near(got, c.expected)) << got.r << " " << got.g << " " << got.b;
    }
}

TEST(AnimationFrame, ChosenByTheClockModuloTheTotalDuration) {
    const std::vector<std::uint32_t> delays{100, 100, 100};
    struct Case {
        double time;
        std::uint32_t frame;
    };
    // 1.15 s is 1150 ms, and 1150 mod 300 = 250 lies in frame 2. At exactly 0.1 s frame 1 already
    // shows, so a frame owns its start and not its end. A negative time counts as 0: wrapping
    // -5000 ms into the cycle would give 100 ms and so frame 1.
    for (const Case c : {Case{1.234, 0}, Case{1.15, 2}, Case{0.1, 1}, Case{0.0999, 0}, Case{-5.0, 0}}) {
        EXPECT_EQ(animation_frame(delays, 300, c.time), c.frame) << c.time;
    }
    // A total longer than the delays (as stored for a short strip): the rest shows the first frame.
    EXPECT_EQ(animation_frame(std::vector<std::uint32_t>{100}, 300, 0.25), 0u);
}

TEST(AnimationFrame, TheNextChangeIsWhereTheFrameMovesOn) {
    const std::vector<std::uint32_t> delays{100, 50, 150};
    struct Case {
        double time;
        double next;
    };
    // Delays of 100, 50 and 150 ms make the frames start at 0, 100 and 150. At 1.05 s the position
    // is 1050 mod 300 = 150, the start of frame 2, so the next change is the end of the cycle at
    // 1.2 s.
    for (const Case c : {Case{0.0, 0.1}, Case{0.12, 0.15}, Case{0.15, 0.3}, Case{0.2999, 0.3}, Case{1.05, 1.2},
                         Case{-5.0, 0.1}}) {
        const double next = next_frame_change(delays, 300, c.time);
        EXPECT_NEAR(next, c.next, 0.001) << c.time;
        EXPECT_GT(next, c.next) << "a frame drawn then already shows the next picture";
        EXPECT_NE(animation_frame(delays, 300, next), animation_frame(delays, 300, std::max(c.time, 0.0))) << c.time;
        // One millisecond earlier the old frame still shows. Together with the check above, this
        // keeps the returned time from being late.
        EXPECT_EQ(animation_frame(delays, 300, next - 0.001), animation_frame(delays, 300, std::max(c.time, 0.0)))
            << c.time;
    }
    // Past the delays the first frame shows to the end of the cycle.
    EXPECT_NEAR(next_frame_change(std::vector<std::uint32_t>{100}, 300, 0.25), 0.3, 0.001);
}

// Montserrat only, a loaded three-frame emote and a pending one in the cache.
class DrawMessageTest : public ::testing::Test {
protected:
    // The numbers after the pixels are width, height and frame count, so the buffer holds 3 * 2 *
    // 2 * 4 = 48 bytes. Padding and radius are set here so that expected positions don't depend on
    // the theme's defaults.
    DrawMessageTest() {
        images.store({kBlink, std::vector<std::uint32_t>{100, 100, 100}, std::vector<std::uint8_t>(3 * 2 * 2 * 4, 255),
                      2, 2, 3},
                     0.0, canvas);
        images.add_pending(kPending);
        theme.padding = 8;
        theme.radius = 6;
    }

    // Recorded calls are cleared first, so a test sees only its latest draw. The counters and the
    // missing list are not reset here; a test that checks them clears them itself.
    void draw(net::ChatMessage& message, float alpha = 1.0f) {
        canvas.calls.clear();
        LayoutParams params;
        params.font_size = kSize;
        params.show_platform = show_platform;
        const chat::MessageLayout layout =
            layout_message(message, 300, params, theme.line_spacing, theme.chat_font, fonts, images);
        // A copy, since the local layout ends with this call while item_of hands out references
        // into last_layout. Those stay valid until the next draw.
        last_layout = layout;
        const RenderContext context{canvas, fonts, images, theme, time, highlight, kSize, animate,
                                    emotes_drawn, animated_drawn, missing};
        draw_message(message, layout, kX, kY, 320, alpha, context);
    }

    // Fills of exactly this colour (any part of a rounded rectangle).
    std::size_t fills_of(platform::Color colour) const {
        // One rounded rectangle is made of several fills, so callers compare the count with zero
        // and not with an exact number.
        std::size_t n = 0;
        for (const auto& r : canvas.calls_of<FakeCanvas::FillRect>()) n += near(r.color, colour);
        for (const auto& t : canvas.calls_of<FakeCanvas::FillTriangle>()) n += near(t.color, colour);
        return n;
    }

    // Precondition: the last draw laid out an item of this kind. The first one found is returned.
    const chat::LayoutItem& item_of(chat::LayoutKind kind) const {
        return *std::find_if(last_layout.items.begin(), last_layout.items.end(),
                             [&](const chat::LayoutItem& i) { return i.kind == kind; });
    }

    static constexpr float kX = 10, kY = 20;
    // The order of these members matters: WINDIR must point at the empty folder before
    // make_font_set runs, or fonts installed on the machine could change the result.
    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};
    FontSet fonts = make_font_set(1.0f);
    FakeCanvas canvas;
    chat::ImageCache images;
    settings::Theme theme;
    // 1150 mod 300 is 250 ms, so the three-frame emote stands at frame 2, which tells a running
    // animation from one stuck at frame 0.
    double time = 1.15;
    platform::Color highlight{1.0f, 200 / 255.0f, 61 / 255.0f, 1};
    bool animate = true;
    bool show_platform = true;
    std::uint64_t emotes_drawn = 0, animated_drawn = 0;
    std::vector<std::string> missing;
    chat::MessageLayout last_layout;
};

TEST_F(DrawMessageTest, BoxTintAndBarFollowTheMessageKind) {
    const platform::Color box = rgb_hex(0x08090B), accent = rgb_hex(0x07A0F8);
    struct Case {
        const char* what;
        float opacity;
        bool notice, highlighted, accent_bar;
        std::optional<float> box_alpha;  // nothing: no box
        bool accent_tint, highlight_tint;
        std::optional<platform::Color> bar;
    };
    // Opacity 0 drops the box of a plain message, but a notice keeps one at 0.45. A highlight wins
    // over a notice and brings its own bar even with accent_bar off.
    const Case cases[] = {
        {"transparent plain message: no box", 0.0f, false, false, true, {}, false, false, accent},
        {"transparent notice: a box at 0.45 and the accent tint", 0.0f, true, false, true, 0.45f, true, false, accent},
        {"notice and highlighted: only the highlight", 0.72f, true, true, false, 0.72f, false, true, highlight},
        {"no accent bar on a plain message", 0.72f, false, false, false, 0.72f, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theme.msg_bg_opacity = c.opacity;
        theme.accent_bar = c.accent_bar;
        net::ChatMessage message = test::chat_line("hi");
        message.notice = c.notice;
        message.highlighted = c.highlighted;
        draw(message);
        // With no box expected the search is for alpha 0, so an invisible fill would fail the test
        // too.
        EXPECT_EQ(fills_of(with_alpha(box, c.box_alpha.value_or(0))) > 0, c.box_alpha.has_value());
        // Alpha is compared as well, so the opaque bar in the same colour isn't counted as a tint.
        EXPECT_EQ(fills_of(with_alpha(accent, 0.16f)) > 0, c.accent_tint);
        EXPECT_EQ(fills_of(with_alpha(highlight, 0.2f)) > 0, c.highlight_tint);
        // The bar: pieces of a rounded rectangle 3 wide at the box's left edge.
        const auto rects = canvas.calls_of<FakeCanvas::FillRect>();
        const bool bar_drawn = std::any_of(rects.begin(), rects.end(), [&](const FakeCanvas::FillRect& r) {
            return r.x >= kX && r.x + r.w <= kX + 3.0f && r.w > 0 && c.bar && near(r.color, *c.bar);
        });
        EXPECT_EQ(bar_drawn, c.bar.has_value());
    }
}

TEST_F(DrawMessageTest, ContentStartsAfterTheBarAndThePadding) {
    for (const bool bar : {true, false}) {
        SCOPED_TRACE(bar ? "with bar" : "without bar");
        theme.accent_bar = bar;
        net::ChatMessage message = test::chat_message({test::emote(kGone, "Gone")});
        draw(message);
        // Item positions count from the start of the content, not of the box. With the bar that
        // start is 10 + 3 + 8 = 21, without it 18.
        const chat::LayoutItem& emote = item_of(chat::LayoutKind::Emote);
        // The placeholder's rounded rectangle (radius 4) starts its middle part 2 + 4 right of the emote's left.
        const float left = kX + (bar ? 3.0f : 0.0f) + theme.padding + emote.x;
        const auto rects = canvas.calls_of<FakeCanvas::FillRect>();
        EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const auto& r) { return near(r.x, left + 6); }));
    }
}

TEST_F(DrawMessageTest, EmotesDrawTheirFrameOrAPlaceholder) {
    struct Case {
        const char* what;
        std::string url;
        bool animate;
        std::optional<std::uint32_t> frame;  // nothing: the placeholder
        std::uint64_t animated;
        bool requested_again;
    };
    const Case cases[] = {
        {"animated at 1.15 s: frame 2", kBlink, true, 2u, 1, false},
        {"animation off: frame 0", kBlink, false, 0u, 0, false},
        {"pending: placeholder", kPending, true, {}, 0, false},
        {"no entry: placeholder, asked for again", kGone, true, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        animate = c.animate;
        emotes_drawn = animated_drawn = 0;
        missing.clear();
        net::ChatMessage message = test::chat_message({test::emote(c.url, "E")});
        // Half alpha shows that the fade of the message reaches both the picture (white at 0.5)
        // and the placeholder (0.18 * 0.5 = 0.09).
        draw(message, 0.5f);
        const chat::LayoutItem& item = item_of(chat::LayoutKind::Emote);
        std::vector<FakeCanvas::TexturedQuad> emote_quads;
        for (const auto& q : canvas.calls_of<FakeCanvas::TexturedQuad>()) {
            // Glyphs are textured quads too, so emotes are picked out by size: the item's width
            // and round(28.8) = 29 high.
            if (near(q.w, item.width) && near(q.h, std::round(1.6f * kSize))) emote_quads.push_back(q);
        }
        EXPECT_EQ(emotes_drawn, c.frame ? 1u : 0u);
        EXPECT_EQ(animated_drawn, c.animated);
        ASSERT_EQ(emote_quads.size(), c.frame ? 1u : 0u);
        if (c.frame) {
            const auto& loaded = std::get<chat::ImageLoaded>(*images.find(c.url));
            EXPECT_EQ(emote_quads[0].uv, loaded.frame(*c.frame).uv);
            EXPECT_TRUE(near(emote_quads[0].color, {1, 1, 1, 0.5f}));
            // The fixture stored the image with 0.0, so a value of 1.15 here comes from drawing
            // it.
            EXPECT_DOUBLE_EQ(loaded.last_used, time);
        } else {
            EXPECT_GT(fills_of(with_alpha(rgb_hex(0x07A0F8), 0.18f * 0.5f)), 0u);
        }
        // Only the url without an entry is reported. A pending one is already on its way and must
        // not be asked for at each draw.
        EXPECT_EQ(missing, c.requested_again ? std::vector<std::string>{kGone} : std::vector<std::string>{});
    }
}

TEST_F(DrawMessageTest, OutlineAndShadowDrawCopiesOfEveryText) {
    struct Case {
        bool outline, shadow;
        // The text itself is one copy, an outline adds 8 and a shadow 2. Both together give 8 + 2
        // + 1 = 11 and not 9 * 3, so the outline gets no shadow of its own.
        std::size_t copies;
    };
    show_platform = false;  // its letter would be one quad more, drawn once
    net::ChatMessage message = test::chat_line("x");
    draw(message);
    const std::size_t plain = canvas.calls_of<FakeCanvas::TexturedQuad>().size();
    // With no quads at all the comparison below would hold as 0 = 0 * 9 and prove nothing.
    ASSERT_GT(plain, 0u);
    for (const Case c : {Case{true, false, 9}, Case{false, true, 3}, Case{true, true, 11}}) {
        theme.text_outline = c.outline;
        theme.text_shadow = c.shadow;
        draw(message);
        EXPECT_EQ(canvas.calls_of<FakeCanvas::TexturedQuad>().size(), plain * c.copies)
            << c.outline << " " << c.shadow;
    }
}

}  // namespace
}  // namespace vc::render
