/*
 * Draws the about page on a recording canvas and checks where its texts, marks and buttons land,
 * what a press returns and when a laid-out document is built again. The fixture carries input,
 * page state and logo cache from one draw to the next, so a test can draw twice and see what was
 * kept. Expected positions are worked out by hand from the page's left edge, its top and the fixed
 * character widths. The tests at the end call the helpers for link texts, logo cropping and width
 * keys directly, without a canvas.
 */
#include "panel/about_links.h"
#include "panel/about_logos.h"
#include "panel/about_page.h"
#include "panel/page_context.h"
#include "platform/os.h"
#include "render/font_set.h"
#include "support/drawn_text.h"
#include "support/env.h"
#include "support/fake_canvas.h"
#include "support/fixed_advance_font.h"
#include "support/frame_input.h"
#include "support/temp_dir.h"
#include "texts/product_links.h"
#include "update/changelog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vc::panel {
namespace {

using render::kSlotSemiBold;
using Fake = test::FakeCanvas;

// The about page alone on a recording canvas with the fixed-advance fonts (a character is half its size wide).
class AboutPageTest : public ::testing::Test {
protected:
    static constexpr float kX = 16, kTop = 100;

    // Draws one frame. The recorded calls are cleared first, so a test sees only the latest frame,
    // while state, logos and ui_state live on. The input is advanced afterwards, so a press set
    // before a draw counts for that draw alone.
    AboutResult draw(AboutView view, float width, bool german = false, float clip_top = 0, float clip_bottom = 2000) {
        canvas.calls.clear();
        ui::UiContext ctx{input, ui_state, fonts, canvas, 0, kPanelAccent, kX, width, kTop, clip_top, clip_bottom};
        const AboutResult result = draw_about_page(ctx, state, view, logos, 1, german);
        end_y = ctx.y;
        input = test::next_input(input);
        ui_state.hover = false;
        return result;
    }
    std::optional<test::DrawnText> drawn(std::string_view text, std::uint32_t slot, float size, std::size_t nth = 0) {
        return test::find_text(canvas, fonts, text, slot, size, nth);
    }
    // Draws, then presses on the middle of the text and draws the frame of the press.
    AboutResult press(AboutView view, float width, std::string_view text, float size) {
        // The first draw only finds out where the text stands. The press has to be set after it,
        // since draw() replaces the input on its way out; the second draw then sees the press and
        // returns its result.
        draw(view, width);
        const auto at = drawn(text, kSlotSemiBold, size);
        EXPECT_TRUE(at) << text;
        if (at) test::press_input_at(input, at->x + at->width / 2, at->baseline - 4);
        return draw(view, width);
    }

    // Must stay above windir_, whose initialiser reads this path: members are built in the order
    // they are declared and destroyed in reverse.
    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};
    render::FontSet fonts = test::fixed_advance_fonts();
    Fake canvas;
    ui::UiInput input;
    ui::UiState ui_state;
    AboutState state;
    ui::LogoCache logos;
    // Where the layout cursor stood after the last draw; the document tests read the height of the
    // page from it.
    float end_y = 0;
};

TEST_F(AboutPageTest, FromWidth330TheTextsStandBesideTheLogoAndTheLinksInTwoColumns) {
    struct Case {
        float width;
        float text_x, text_top;  // of the title block
        float second_x, second_top;  // of the second link cell
    };
    // The rights line fits one row at both widths, so the block is 84 high; the links start 14 below it.
    const float top = kTop + 10;
    // With top at 110, width 329 puts the title block under the logo at 196 and the second link
    // one row of 54 below the first, at 196 + 98 + 54 = 348. Width 330 has the title at x 110,
    // beside the logo, and link columns of (330 - 8) / 2 = 161, so the second link starts at x 185
    // in the first row.
    const Case cases[] = {
        {329, kX, top + 86, kX, top + 86 + 98 + 54},
        {330, kX + 94, top, kX + 161 + 8, top + 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const AboutResult result = draw(AboutView::None, c.width);
        EXPECT_EQ(result.drawn, 6u);
        const auto name = drawn("VESKORA", render::kSlotBlackItalic, 22);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->x, c.text_x);
        EXPECT_EQ(name->baseline, c.text_top + 23);
        const auto second = drawn("YouTube VESKORA", kSlotSemiBold, 12);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->x, c.second_x + 45);
        EXPECT_EQ(second->baseline, c.second_top + 20);
    }
}

TEST_F(AboutPageTest, DocumentButtonsShareARowOnlyWhenEveryLabelFitsAThird) {
    struct Case {
        float width;
        bool german;
        bool one_row;
    };
    // A third is (width - 16) / 3, and a label may fill all but 12 of it. At 388 that is 124 - 12
    // = 112, enough for the longest English label; at 300 only 82.67 is left, too little for the
    // 87.5 of "Lizenzhinweise".
    const Case cases[] = {
        {388, false, true},
        {330, false, false},  // "Licence notices" is 93.75 wide, a third leaves 92.67
        {330, true, true},    // "Lizenzhinweise" is 87.5
        {300, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.german ? " de" : " en"));
        draw(AboutView::None, c.width, c.german);
        const char* labels[3] = {"Licence", "Privacy", "Licence notices"};
        const char* german_labels[3] = {"Lizenz", "Datenschutz", "Lizenzhinweise"};
        std::optional<test::DrawnText> at[3];
        for (int i = 0; i < 3; ++i) {
            at[i] = drawn(c.german ? german_labels[i] : labels[i], kSlotSemiBold, 12.5f);
            ASSERT_TRUE(at[i]) << i;
        }
        if (c.one_row) {
            EXPECT_EQ(at[1]->baseline, at[0]->baseline);
            EXPECT_EQ(at[2]->baseline, at[0]->baseline);
            // Two gaps of 8 lie between the three buttons. At width 388 each is 124 wide, so the
            // labels are centred at 78, 210 and 342.
            const float third = (c.width - 16) / 3;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(at[i]->x + at[i]->width / 2, kX + static_cast<float>(i) * (third + 8) + third / 2, 1)
                    << "centred in its third " << i;
            }
        } else {
            // One label that does not fit stacks all three buttons, each 36 below the one before.
            EXPECT_EQ(at[1]->baseline, at[0]->baseline + 36);
            EXPECT_EQ(at[2]->baseline, at[0]->baseline + 72);
        }
    }
}

TEST_F(AboutPageTest, PressesGiveTheLinkOrTheView) {
    struct Case {
        AboutView view;
        const char* text;
        float size;
        std::variant<std::string, AboutView> click;
    };
    // The view is the one the press happens in; the click is either an address to open or the view
    // to change to. Back leads to the view None, which is still a click and not the same as an
    // empty result.
    const Case cases[] = {
        {AboutView::None, "TikTok", 12, std::string(texts::kTikTokProfile)},
        {AboutView::None, "Discord", 12, std::string(texts::kCommunityInvite)},
        {AboutView::None, "Privacy", 12.5f, AboutView::Privacy},
        {AboutView::None, "Licence notices", 12.5f, AboutView::Notices},
        {AboutView::Licence, "\u2039  Back", 12.5f, AboutView::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AboutResult result = press(c.view, 388, c.text, c.size);
        ASSERT_TRUE(result.click);
        EXPECT_EQ(*result.click, c.click);
    }
    EXPECT_FALSE(draw(AboutView::None, 388).click) << "the press is over";
}

TEST_F(AboutPageTest, TheProfileWithoutAMarkGetsThePhoneGlyphTheOthersTheirMarkOnce) {
    draw(AboutView::None, 388);
    // TikTok is the fourth cell: second column, second row.
    const float cw = (388 - 8) / 2.0f;
    // Columns are 190 wide here, so the cell starts at x 16 + 190 + 8 = 214 and y 100 + 10 + 84 +
    // 14 + 54 = 262: title block, gap and one row of links come before it.
    const float cx = kX + cw + 8, cy = kTop + 10 + 84 + 14 + 54;
    const Fake::FillTriangle play{{cx + 7 + 13.2f, cy + 8 + 10.5f},
                                  {cx + 7 + 13.2f, cy + 8 + 17.1f},
                                  {cx + 7 + 18.3f, cy + 8 + 13.8f},
                                  {1, 1, 1, 1}};
    const auto triangles = canvas.calls_of<Fake::FillTriangle>();
    EXPECT_EQ(std::count(triangles.begin(), triangles.end(), play), 1);

    // Only the longer side has to be 24, since a mark need not be square.
    const auto is_mark = [](const Fake::TexturedQuad& q) {
        return std::max(q.w, q.h) == 24 && q.uv == platform::UvRect{};
    };
    const auto quads = canvas.calls_of<Fake::TexturedQuad>();
    EXPECT_EQ(std::count_if(quads.begin(), quads.end(), is_mark), 5);
    const auto small = [](const Fake::CreateTexture& t) { return t.width <= 24 && t.height <= 24; };
    const auto made = canvas.calls_of<Fake::CreateTexture>();
    // Five marks are drawn from four textures, so two of the cells share one.
    EXPECT_EQ(std::count_if(made.begin(), made.end(), small), 4) << "one texture per mark and size";
    // The logo cache outlives the frame, so the second draw finds its textures there and creates
    // none of this size.
    draw(AboutView::None, 388);
    const auto again = canvas.calls_of<Fake::CreateTexture>();
    EXPECT_EQ(std::count_if(again.begin(), again.end(), small), 0);
}

// Each step is compared with the document the step before it left in state, so the order of the
// steps matters.
TEST_F(AboutPageTest, TheDocumentIsKeptUntilViewWholeWidthOrLanguageChange) {
    draw(AboutView::Licence, 300);
    ASSERT_TRUE(state.document);
    EXPECT_EQ(state.document->width_key, 300u);
    // A kept document is drawn as cached: the cursor ends at its recorded height.
    const float top = kTop + 6 + 44 + 24;
    struct Step {
        const char* name;
        AboutView view;
        float width;
        bool german;
        bool kept;
    };
    const Step steps[] = {
        {"a fraction of a pixel", AboutView::Licence, 300.7f, false, true},
        {"a whole pixel", AboutView::Licence, 301, false, false},
        {"the language", AboutView::Licence, 300, true, false},
        {"the view", AboutView::Privacy, 300, false, false},
        {"nothing", AboutView::Privacy, 300, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // A false height serves as the marker: a kept document still has it and the cursor ends at
        // 174 + 12345, while a rebuilt one has measured its own height again. Comparing with
        // s.kept checks both outcomes.
        state.document->height = 12345;
        draw(s.view, s.width, s.german);
        EXPECT_EQ(end_y == top + 12345, s.kept);
        EXPECT_EQ(state.document->view, s.view);
        EXPECT_EQ(state.document->german, s.german);
    }
}

TEST_F(AboutPageTest, OnlyTheLinesInTheClipBandAreDrawn) {
    const float clip_top = 900, clip_bottom = 1300;
    // The band is 400 high in a far longer document, so under a twentieth of the lines may be
    // drawn, yet more than ten must be, or an empty page would pass.
    const AboutResult result = draw(AboutView::Notices, 388, false, clip_top, clip_bottom);
    ASSERT_TRUE(state.document);
    EXPECT_GT(result.drawn, 10u);
    EXPECT_LT(result.drawn, state.document->lines.size() / 20);
    for (const auto& q : canvas.calls_of<Fake::TexturedQuad>()) {
        // The edges are loose by about a line: a quad may end as high as 876 or begin as low as
        // 1325.
        EXPECT_GE(q.y + q.h, clip_top - 24);
        EXPECT_LE(q.y, clip_bottom + 25);
    }
    EXPECT_FALSE(drawn("LICENCE NOTICES", render::kSlotBlackItalic, 13)) << "the title is out of view";
    // The cursor moves past the whole document, drawn or not, so the page's height does not depend
    // on the clip band.
    EXPECT_EQ(end_y, kTop + 74 + state.document->height);
}

TEST_F(AboutPageTest, TheChangelogShowsTheReleasesOfTheLanguage) {
    for (const bool german : {true, false}) {
        SCOPED_TRACE(german);
        const auto releases = update::load_changelog(german);
        // At least two releases are needed, or the check for a rule between them would have
        // nothing to look at.
        ASSERT_GE(releases.size(), 2u);
        draw(AboutView::Changelog, 388, german);
        const std::vector<DocLine>& lines = state.document->lines;
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], (DocLine{"Version " + releases[0].version, 0, 0, DocStyle::Title}));
        EXPECT_EQ(lines[1], (DocLine{update::format_date(releases[0].date, german), 0, 25, DocStyle::Date}));
        std::size_t titles = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].style != DocStyle::Title) continue;
            ++titles;
            if (i > 0) {
                EXPECT_EQ(lines[i - 1].style, DocStyle::Rule) << "a rule between releases";
            }
        }
        // Only release headings may have the Title style; a section heading that used it would
        // push the count over the number of releases.
        EXPECT_EQ(titles, releases.size());
        const auto bullet = std::find_if(lines.begin(), lines.end(), [](const DocLine& l) { return l.text == "\u2022"; });
        ASSERT_NE(bullet, lines.end()) << "items are bulleted";
        EXPECT_EQ(bullet->style, DocStyle::Body);
    }
}

TEST(AboutLinks, AddressesAreShortenedForTheirCells) {
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"https://www.twitch.example/veskora/", "twitch.example/veskora"},
        {"https://https://www.www.site.example//", "site.example"},
        {"https://youtube.example/@veskora", "@veskora"},
        {"https://tiktok.example/@veskora/", "@veskora"},
        {"http://plain.example/a", "http://plain.example/a"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shorten_link(c.url), c.shown) << c.url;
}

TEST(AboutLogos, CropKeepsThePixelsAboveAlpha8) {
    // 4 x 3: an alpha-9 pixel at (1, 0), one at (2, 2), alpha 8 at (3, 1), the rest transparent.
    platform::RgbaImage image{4, 3, std::vector<std::uint8_t>(48, 0)};
    const auto set = [&](std::uint32_t x, std::uint32_t y, std::uint8_t a) {
        image.rgba[(y * 4 + x) * 4] = 200;
        image.rgba[(y * 4 + x) * 4 + 3] = a;
    };
    set(1, 0, 9);
    set(2, 2, 9);
    set(3, 1, 8);
    // Only alpha above 8 counts as visible. The two alpha-9 pixels span columns 1 to 2 and rows 0
    // to 2, giving 2 x 3; the alpha-8 pixel in column 3 does not widen the crop.
    const auto cropped = crop_to_visible(image);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->width, 2u);
    EXPECT_EQ(cropped->height, 3u);
    EXPECT_EQ(cropped->rgba[3], 9);            // (1, 0) is now the top left
    // Row 2, column 1 of an image now 2 wide: the pixel that was at (2, 2).
    EXPECT_EQ(cropped->rgba[(2 * 2 + 1) * 4 + 3], 9);

    platform::RgbaImage faint{2, 1, {9, 9, 9, 8, 9, 9, 9, 0}};
    EXPECT_FALSE(crop_to_visible(faint)) << "nothing visible";
}

TEST(AboutPage, WidthKeyIsTheWholePixelsSaturating) {
    // The fraction is cut off, not rounded. Values outside the range of 32 bits stop at its ends,
    // where a plain cast from float would be undefined.
    EXPECT_EQ(width_key(329.99f), 329u);
    EXPECT_EQ(width_key(-5), 0u);
    EXPECT_EQ(width_key(1e12f), 4294967295u);
}

}  // namespace
}  // namespace vc::panel
