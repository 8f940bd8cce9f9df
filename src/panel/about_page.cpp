/*
 * Draws the about page and its document views, and turns a press into an entry in the panel's
 * action list. draw_about_page picks draw_main or draw_document; both return an AboutResult with a
 * count and at most one click, which hand_over passes on. ctx.y is the layout cursor: parts
 * outside the visible band are not painted, yet the cursor still moves by their full height. The
 * laid-out document is kept in AboutState and rebuilt only when view, language or whole-unit width
 * changes.
 */
#include "panel/about_page.h"

#include "assets/embedded.h"
#include "panel/about_links.h"
#include "panel/about_logos.h"
#include "panel/document_layout.h"
#include "render/primitives.h"
#include "render/text.h"
#include "texts/text_table.h"
#include "texts/version.h"
#include "ui/button.h"
#include "ui/palette.h"
#include "ui/text_blocks.h"
#include "unicode/case.h"
#include "update/changelog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace vc::panel {
namespace {

using render::kSlotBlackItalic;
using render::kSlotRegular;
using render::kSlotSemiBold;

constexpr float kWideLayout = 330;  // from this width the texts stand beside the logo and the links in two columns
constexpr float kLogoEdge = 84;
// The step is the cell height plus the gap, so rows are spaced like columns; change the three
// together.
constexpr float kCellHeight = 46, kCellStep = 54, kCellGap = 8;
constexpr platform::Color kGlyphIdle{0.0f, 44.0f / 255.0f, 76.0f / 255.0f, 1.0f};

// A view onto the embedded bytes without a copy; the length comes from the span, so no terminating
// zero is needed.
std::string_view as_text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view rights_line(bool german) {
    return german ? "\u00A9 2026 VESKORA. Alle Rechte vorbehalten." : "\u00A9 2026 VESKORA. All rights reserved.";
}

// ---- document views ---------------------------------------------------------------------------------------------

void add_changelog(DocLayout& layout, bool german) {
    const std::vector<update::ChangelogRelease> releases = update::load_changelog(german);
    for (std::size_t i = 0; i < releases.size(); ++i) {
        const update::ChangelogRelease& release = releases[i];
        // The rule stands only between releases, not above the first.
        if (i > 0) add_paragraph(layout, DocStyle::Rule, "");
        add_paragraph(layout, DocStyle::Title, "Version " + release.version);
        add_paragraph(layout, DocStyle::Date, update::format_date(release.date, german));
        for (const update::ChangelogSection& section : release.sections) {
            add_paragraph(layout, DocStyle::Space, "");
            add_paragraph(layout, DocStyle::Bold, section.title);
            for (const std::string& item : section.items) add_paragraph(layout, DocStyle::Body, "- " + item);
        }
        add_paragraph(layout, DocStyle::Space, "");
    }
}

// Lines are placed from y = 0, independent of scrolling, so the result can be drawn at any offset.
// The final layout.y becomes the document's height.
AboutDocument lay_out(render::FontSet& fonts, AboutView view, float width, bool german) {
    DocLayout layout{{}, fonts, width, 0};
    switch (view) {
    case AboutView::Changelog: add_changelog(layout, german); break;
    case AboutView::Licence: add_document(layout, as_text(assets::licence_agreement)); break;
    case AboutView::Privacy: add_document(layout, as_text(assets::privacy_text)); break;
    case AboutView::Notices: add_document(layout, as_text(assets::licence_notices)); break;
    case AboutView::None: break;
    }
    return {std::move(layout.lines), width_key(width), view, german, layout.y};
}

const AboutDocument& cached_document(ui::UiContext& ctx, AboutState& state, AboutView view, bool german) {
    const std::uint32_t key = width_key(ctx.width);
    const std::optional<AboutDocument>& doc = state.document;
    // Only one document is kept, so switching views lays out again. Widths are compared by key:
    // 412.3 and 412.9 share 412 and reuse the lines, which saves a new layout for fractions of a
    // unit.
    if (!doc || doc->view != view || doc->width_key != key || doc->german != german) {
        state.document = lay_out(ctx.fonts, view, ctx.width, german);
    }
    return *state.document;
}

void draw_doc_line(ui::UiContext& ctx, const DocLine& line, float top) {
    const DocStyleMetrics m = doc_style_metrics(line.style);
    const float baseline = top + m.baseline;
    const auto text = [&](float x, platform::Color colour) {
        render::draw_runs(ctx.canvas, ctx.fonts, line.text, m.slot, x, baseline, m.size, colour);
    };
    switch (line.style) {
    case DocStyle::Title: text(ctx.x, ui::WHITE); break;
    case DocStyle::Date: text(ctx.x, ui::MUTED); break;
    case DocStyle::Heading: text(ctx.x, ctx.accent); break;
    case DocStyle::Bold: text(ctx.x + line.x, ui::WHITE); break;
    case DocStyle::Body:
        // A run holding nothing but the bullet character takes the accent; other body text is
        // slightly dimmed white.
        text(ctx.x + line.x, line.text == "\u2022" ? ctx.accent : platform::Color{1, 1, 1, 0.82f});
        break;
    case DocStyle::Rule: ctx.canvas.fill_rect(ctx.x, top + 6, ctx.width, 1, ui::LINE); break;
    case DocStyle::Space: break;
    }
}

std::string_view view_title_key(AboutView view) {
    switch (view) {
    case AboutView::Changelog: return "about.changelog";
    case AboutView::Licence: return "about.license";
    case AboutView::Privacy: return "about.privacy";
    case AboutView::Notices: return "about.notices";
    case AboutView::None: break;
    }
    // Reached for None, which has no document title of its own.
    return "about.title";
}

AboutResult draw_document(ui::UiContext& ctx, AboutState& state, AboutView view, bool german) {
    AboutResult result;
    const float y = ctx.y + 6;
    const std::string back = "\u2039  " + std::string(texts::lookup_text(german, "about.back"));
    // A click holding None is not the same as no click: it asks for the main page, while an empty
    // click means nothing was pressed.
    if (ui::button(ctx, ctx.x, y, ctx.width, 30, back, false)) result.click = AboutView::None;
    ctx.y = y + 36;

    const float title_y = y + 44;
    if (ui::band_visible(ctx, title_y, title_y + 20)) {
        render::draw_text_fitted(ctx.canvas, ctx.fonts, unicode::to_upper(texts::lookup_text(german, view_title_key(view))),
                                 kSlotBlackItalic, ctx.x, title_y + 14, 13, ctx.accent, ctx.width);
    }
    const float top = title_y + 24;

    const AboutDocument& doc = cached_document(ctx, state, view, german);
    // Lines reaching into the band from above are drawn too; no line is taller than 25.
    auto line = std::partition_point(doc.lines.begin(), doc.lines.end(), [&](const DocLine& l) {
        // The binary search needs doc.lines in ascending y, or visible lines could be skipped.
        // With top = 100 and clip_top = 500, it passes over lines whose y is below 376.
        return l.y + top + 24 < ctx.clip_top;
    });
    // Stops at the first line starting below the band, so the cost follows what is visible and not
    // the document's length.
    for (; line != doc.lines.end() && line->y + top <= ctx.clip_bottom; ++line) {
        draw_doc_line(ctx, *line, line->y + top);
        ++result.drawn;
    }
    // Uses the full height however few lines were drawn, so the page's length does not change with
    // the scroll position.
    ctx.y = top + doc.height;
    return result;
}

// ---- main page --------------------------------------------------------------------------------------------------

void draw_phone_glyph(platform::Canvas& canvas, float x, float y, bool hovered, platform::Color accent) {
    // All offsets are fixed for a box of 30 x 30; the outline and the short bar at its foot are
    // centred on x + 15.
    render::fill_rounded_rect(canvas, x, y, 30, 30, 7, hovered ? accent : kGlyphIdle);
    render::stroke_rounded_rect(canvas, x + 9.3f, y + 4.5f, 11.4f, 21, 2.4f, 2.1f, ui::WHITE);
    canvas.fill_triangle({x + 13.2f, y + 10.5f}, {x + 13.2f, y + 17.1f}, {x + 18.3f, y + 13.8f}, ui::WHITE);
    canvas.line(x + 13.2f, y + 21.9f, x + 16.8f, y + 21.9f, 1.68f, ui::WHITE);
}

// Returns whether the cell was pressed.
bool draw_link_cell(ui::UiContext& ctx, AboutState& state, const AboutLink& link, float x, float y, float w,
                    float scale) {
    // One hit test drives the fill, the outline, the phone glyph and the press, so a cell that
    // looks hovered is the one that reacts.
    const bool hovered = ui::hit(ctx, x, y, w, kCellHeight);
    render::fill_rounded_rect(ctx.canvas, x, y, w, kCellHeight, 8, hovered ? ui::FIELD : ui::PANEL_BG);
    render::stroke_rounded_rect(ctx.canvas, x, y, w, kCellHeight, 8, 1, hovered ? ctx.accent : ui::LINE);
    if (link.logo == LogoKind::None) {
        // This box of 30 and the 24 one of the service marks use different offsets so that both
        // are centred on (x + 22, y + 23).
        draw_phone_glyph(ctx.canvas, x + 7, y + 8, hovered, ctx.accent);
    } else {
        draw_service_logo(ctx.canvas, state, link.logo, x + 10, y + 11, scale);
    }
    // The text column starts at 45 and keeps 4 free at the right, hence w - 49 here and for the
    // address.
    render::draw_text_fitted(ctx.canvas, ctx.fonts, link.label, kSlotSemiBold, x + 45, y + 20, 12, ui::WHITE, w - 49);
    render::draw_text_fitted(ctx.canvas, ctx.fonts, shorten_link(link.url), kSlotRegular, x + 45, y + 35, 10.5f,
                             ui::MUTED, w - 49);
    return ui::pressed(ctx, hovered);
}

void draw_title_block(ui::UiContext& ctx, float tx, float ty, float tw, const std::vector<std::string>& rights,
                      bool german) {
    const float full = render::text_width(ctx.fonts, "VESKORA Chat", kSlotBlackItalic, 22);
    // Shrinks the name to fit but never enlarges it: a full width of 160 in 120 gives 22 * 0.75 =
    // 16.5. The test avoids dividing by zero when the text measures nothing. Both words are drawn
    // at this one size, the second starting where the first ended.
    const float size = full > 0 ? 22 * std::min(1.0f, tw / full) : 22;
    const float drawn = render::draw_runs(ctx.canvas, ctx.fonts, "VESKORA", kSlotBlackItalic, tx, ty + 23, size, ui::WHITE);
    render::draw_runs(ctx.canvas, ctx.fonts, " Chat", kSlotBlackItalic, tx + drawn, ty + 23, size, ctx.accent);
    render::draw_text_fitted(ctx.canvas, ctx.fonts, texts::display_version(), kSlotSemiBold, tx, ty + 42, 12.5f,
                             ui::WHITE, tw);
    render::draw_text_fitted(ctx.canvas, ctx.fonts, texts::lookup_text(german, "about.by"), kSlotRegular, tx, ty + 60,
                             12, ui::MUTED, tw);
    // The first baseline at 77 and the step of 17 belong with the block height in draw_main, 17
    // per line plus 67, which leaves 7 below the last baseline. Change them together.
    for (std::size_t i = 0; i < rights.size(); ++i) {
        render::draw_runs(ctx.canvas, ctx.fonts, rights[i], kSlotRegular, tx, ty + 77 + 17 * static_cast<float>(i), 12,
                          ui::MUTED);
    }
}

// The licence, privacy and notices buttons: in one row when every label fits a third, else stacked.
std::optional<AboutView> document_buttons(ui::UiContext& ctx, float y, bool german) {
    constexpr std::array<std::pair<std::string_view, AboutView>, 3> kButtons{{
        {"about.license", AboutView::Licence},
        {"about.privacy", AboutView::Privacy},
        {"about.notices", AboutView::Notices},
    }};
    // Two gaps of 8 are taken off first. At width 340 a third is 108, and each label may measure
    // up to 96 for the single row; one longer translation is enough to stack all three.
    const float third = (ctx.width - 16) / 3;
    const bool one_row = std::ranges::all_of(kButtons, [&](const auto& b) {
        return render::text_width(ctx.fonts, texts::lookup_text(german, b.first), kSlotSemiBold, 12.5f) <= third - 12;
    });
    std::optional<AboutView> chosen;
    // Every button is drawn even after one reported a press, so none vanishes for a frame; if
    // several did, the last would win.
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const auto f = static_cast<float>(i);
        const std::string_view label = texts::lookup_text(german, kButtons[i].first);
        const bool pressed = one_row ? ui::button(ctx, ctx.x + f * (third + 8), y, third, 30, label, false)
                                     : ui::button(ctx, ctx.x, y + 36 * f, ctx.width, 30, label, false);
        if (pressed) chosen = kButtons[i].second;
    }
    // Both cases leave 10 below the buttons: 30 + 10 in one row, and 2 * 36 + 30 + 10 when
    // stacked.
    ctx.y = y + (one_row ? 40 : 112);
    return chosen;
}

AboutResult draw_main(ui::UiContext& ctx, AboutState& state, ui::LogoCache& logos, float scale, bool german) {
    AboutResult result;
    const float x = ctx.x, width = ctx.width;
    const float y = ctx.y + 10;
    if (ui::band_visible(ctx, y, y + kLogoEdge)) ui::draw_logo(ctx.canvas, logos, x - 4, y, kLogoEdge, scale);

    const bool wide = width >= kWideLayout;
    // Beside the logo, the text starts 14 past its right edge, which lies at x + 80 because the
    // logo is shifted left by 4. In the narrow layout it starts 2 below the logo.
    const float tx = wide ? x + 94 : x;
    const float ty = wide ? y : y + 86;
    const float tw = x + width - tx;
    // Wrapped even when the title block is out of view, because the number of lines decides where
    // everything below it goes.
    const std::vector<std::string> rights = render::wrap_text(ctx.fonts, rights_line(german), kSlotRegular, 12, tw);
    // In the wide layout the block is at least as tall as the logo beside it, so the links cannot
    // slide under it. One line gives exactly 84, two give 101.
    const float bh = std::max(17 * static_cast<float>(rights.size()) + 67, wide ? kLogoEdge : 0.0f);
    if (ui::band_visible(ctx, ty, ty + bh)) draw_title_block(ctx, tx, ty, tw, rights, german);

    const float ly = ty + bh + 14;
    const std::size_t columns = wide ? 2 : 1;
    const float cw = wide ? (width - kCellGap) / 2 : width;
    for (std::size_t i = 0; i < kAboutLinks.size(); ++i) {
        // Cells fill row by row: in two columns, index 3 is the right cell of the second row.
        const float cx = x + static_cast<float>(i % columns) * (cw + kCellGap);
        const float cy = ly + static_cast<float>(i / columns) * kCellStep;
        // A skipped cell is not hit-tested either, so a link scrolled out of the band cannot be
        // pressed.
        if (!ui::band_visible(ctx, cy, cy + kCellHeight)) continue;
        if (draw_link_cell(ctx, state, kAboutLinks[i], cx, cy, cw, scale)) result.click = std::string(kAboutLinks[i].url);
    }
    // Rounds up so that a half-filled last row still counts; six links give 3 rows in two columns
    // and 6 in one.
    const auto rows = static_cast<float>((kAboutLinks.size() + columns - 1) / columns);
    // A document button pressed in the same frame as a link wins.
    if (const auto view = document_buttons(ctx, ly + rows * kCellStep + 8, german)) result.click = *view;

    ui::paragraph(ctx, texts::lookup_text(german, "about.disclaimer"), true);
    result.drawn = kAboutLinks.size();
    return result;
}

// What the panel does with the page's answer: a link opens, a view replaces the page; the count is a probe.
void hand_over(PageContext& page, const AboutResult& result) {
    // Set before the early return, so the probe is also current in frames without a click.
    page.app.probes.about_items_drawn = result.drawn;
    if (!result.click) return;
    PanelAction action = PanelAction::of(PanelActionKind::OpenLink);
    // The click holds either an address or a view, and only the matching field of the action is
    // filled.
    if (const std::string* url = std::get_if<std::string>(&*result.click)) {
        action.url = *url;
    } else {
        action.view = std::get<AboutView>(*result.click);
    }
    page.actions.push_back(std::move(action));
}

}  // namespace

// Drops the fraction, so 412.9 becomes 412.
std::uint32_t width_key(float width) {
    constexpr float kMax = static_cast<float>(std::numeric_limits<std::uint32_t>::max());
    // Written as a negation so that NaN gives 0 as well, along with zero and negative widths.
    if (!(width > 0)) return 0;
    // As a float the maximum rounds up to 2^32, so every width that passes this test fits;
    // converting a larger one would be undefined.
    if (width >= kMax) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(width);
}

AboutResult draw_about_page(ui::UiContext& ctx, AboutState& state, AboutView view, ui::LogoCache& logos,
                            float scale, bool german) {
    // None stands for the main page, which is why the back button of a document answers with it.
    if (view == AboutView::None) return draw_main(ctx, state, logos, scale, german);
    return draw_document(ctx, state, view, german);
}

PageFlags draw_info_page(PageContext& page) {
    hand_over(page, draw_about_page(page.ui, page.app.about, AboutView::None, page.app.logos, page.app.scale,
                                    page.german));
    return {};
}

// With None this draws the main page, just as draw_info_page does.
PageFlags draw_document_view(PageContext& page, AboutView view) {
    hand_over(page, draw_about_page(page.ui, page.app.about, view, page.app.logos, page.app.scale, page.german));
    return {};
}

}  // namespace vc::panel
