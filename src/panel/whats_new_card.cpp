/*
 * Runs the what's-new card one frame at a time: adjust its language, count down, then lay out,
 * draw and read the buttons. draw_whats_new_card owns that order and is where the card is dropped,
 * on expiry or on a button's outcome. The layout is computed afresh for each draw from fonts,
 * texts and window size. The rectangle drawn is kept in the card, because the next frame's
 * countdown needs it to tell whether the pointer rests there.
 */
#include "panel/whats_new_card.h"

#include "app/window_drag.h"
#include "app/window_modes.h"
#include "panel/panel_accent.h"
#include "panel/panel_navigation.h"
#include "render/colour.h"
#include "render/primitives.h"
#include "render/text.h"
#include "texts/text_table.h"
#include "ui/button.h"
#include "ui/palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vc::panel {
namespace {

constexpr platform::Color kMoreColour{140 / 255.0f, 145 / 255.0f, 158 / 255.0f, 1};
constexpr float kNarrowBelow = 220;
constexpr float kMaxWidth = 460;
constexpr float kButtonGap = 8;
constexpr float kLabelSize = 12;
constexpr float kItemSize = 12;
constexpr float kTitleSize = 16;
constexpr float kTitleBand = 42;  // from the card's top to its first line
constexpr float kBottomGap = 10;  // below the card
constexpr float kTopLimit = 44;   // the card never starts lower, so it leaves the chat below it readable
constexpr float kTopMargin = 4;
constexpr float kIndent = 14;  // the item text beside its bullet
constexpr std::size_t kMostItems = 6;
// 10 above the buttons, 30 of button and 14 below, where the countdown bar runs. Stacking adds one
// kStackPitch, the 30 of a button and a gap of 6, which gives 90.
constexpr float kSideBySideBlock = 54;
constexpr float kStackedBlock = 90;
constexpr float kStackPitch = 36;

// The trailing space is the gap before the version: the layout measures it and the drawing
// advances past it.
std::string title_text(bool german) { return std::string(texts::lookup_text(german, "whatsnew.title")) + " "; }

// Tests the rectangle stored by the last draw, so a moved or resized card is noticed one frame
// late. A card without a width holds no pointer.
bool inside(const ui::UiInput& input, const update::WhatsNew& card) {
    return input.pointer_present && card.card_w > 0 && input.pointer_x >= card.card_x &&
           input.pointer_x <= card.card_x + card.card_w && input.pointer_y >= card.card_y &&
           input.pointer_y <= card.card_y + card.card_h;
}

// Texts and flag change together. If no release comes back, both stay as they were, so items and
// labels keep sharing one language, and the next frame tries again.
void rebuild_for_language(update::WhatsNew& card, bool german) {
    if (card.german == german) return;
    if (auto release = update::whats_new(card.previous, card.release.version, german)) {
        card.release = std::move(*release);
        card.german = german;
    }
}

enum class Outcome : std::uint8_t { None, Close, ShowChangelog };

void show_changelog(app::App& app) {
    app::open_panel(app);
    go_to_page(app, SettingsPage::Updates);  // also scrolls to the top
    app.panel.about_view = AboutView::Changelog;
}

Outcome draw_card(app::App& app, platform::Shell& shell, const ui::UiInput& input, update::WhatsNew& card) {
    const WhatsNewLayout l = layout_whats_new(app.fonts, card.release, card.german, app::logical_size(app, shell));
    card.card_x = l.card_x;
    card.card_y = l.card_y;
    card.card_w = l.card_width;
    card.card_h = l.card_height;

    platform::Canvas& canvas = shell.canvas();
    render::fill_rounded_rect(canvas, l.card_x, l.card_y, l.card_width, l.card_height, 10, ui::DARK);
    render::stroke_rounded_rect(canvas, l.card_x, l.card_y, l.card_width, l.card_height, 10, 1.5f, kPanelAccent);

    const float x = l.card_x + l.margin;
    const float title_width =
        render::draw_runs(canvas, app.fonts, title_text(card.german), render::kSlotBlackItalic, x, l.card_y + 28,
                          l.title_size, ui::WHITE);
    render::draw_runs(canvas, app.fonts, card.release.version, render::kSlotBlackItalic, x + title_width,
                      l.card_y + 28, l.title_size, kPanelAccent);

    // Moves down one kWhatsNewLine per drawn line, the same step the card height is built from, so
    // the text ends where the button block begins.
    float top = l.card_y + kTitleBand;
    for (const std::vector<std::string>& lines : l.items) {
        canvas.fill_circle(x + 3, top + 9, 2.2f, kPanelAccent);
        for (const std::string& line : lines) {
            render::draw_runs(canvas, app.fonts, line, render::kSlotRegular, x + kIndent, top + 13, kItemSize,
                              ui::WHITE);
            top += kWhatsNewLine;
        }
    }
    if (l.more) {
        render::draw_text_fitted(canvas, app.fonts, texts::lookup_text(card.german, "whatsnew.more"),
                                 render::kSlotSemiBold, x + kIndent, top + 13, kItemSize, kMoreColour,
                                 l.inner_width - kIndent);
    }
    // With 5 of 20 seconds left the bar covers a quarter of the inner width; the clamp keeps it
    // within the card.
    const float progress = std::clamp(card.countdown / update::kWhatsNewSeconds, 0.0f, 1.0f);
    canvas.fill_rect(x, l.card_y + l.card_height - 8, l.inner_width * progress, 2, render::with_alpha(kPanelAccent, 0.7f));

    ui::UiContext ctx{input,    app.ui,       app.fonts,        canvas, app.frame_time, kPanelAccent, x, l.inner_width,
                      l.card_y, l.card_y, l.card_y + l.card_height};
    const std::string_view changelog = texts::lookup_text(card.german, "about.changelog");
    const std::string_view ok = texts::lookup_text(card.german, "whatsnew.ok");
    const float buttons_top = l.card_y + l.card_height - l.button_block + 10;
    bool show = false;
    bool close = false;
    if (l.side_by_side) {
        show = ui::button(ctx, x, buttons_top, l.half, kWhatsNewButtonHeight, changelog, false);
        close = ui::button(ctx, x + l.half + kButtonGap, buttons_top, l.half, kWhatsNewButtonHeight, ok, true);
    } else {
        close = ui::button(ctx, x, buttons_top, l.inner_width, kWhatsNewButtonHeight, ok, true);
        show = ui::button(ctx, x, buttons_top + kStackPitch, l.inner_width, kWhatsNewButtonHeight, changelog, false);
    }
    app.probes.card_items_drawn = l.items.size();
    // The changelog wins when Escape arrives in the same frame as its button.
    if (show) return Outcome::ShowChangelog;
    return close || input.escape ? Outcome::Close : Outcome::None;
}

}  // namespace

WhatsNewLayout layout_whats_new(render::FontSet& fonts, const update::ChangelogRelease& release, bool german,
                                platform::Vec2 window) {
    WhatsNewLayout l;
    const bool narrow = window.x < kNarrowBelow;
    const float inset = narrow ? 10.0f : 20.0f;
    l.margin = narrow ? 8.0f : 16.0f;
    l.card_width = std::min(window.x - inset, kMaxWidth);
    l.inner_width = l.card_width - 2 * l.margin;
    l.half = (l.inner_width - kButtonGap) / 2;

    // Both labels must fit a half-width button with 12 pixels to spare, otherwise both buttons are
    // stacked. In a window 200 wide the card is 190, the inner width 174, a half 83 and the label
    // room 71.
    const float room_for_label = l.half - 12;
    l.side_by_side = std::ranges::all_of(std::array{"about.changelog", "whatsnew.ok"}, [&](const char* key) {
        return render::text_width(fonts, texts::lookup_text(german, key), render::kSlotSemiBold, kLabelSize) <=
               room_for_label;
    });
    l.button_block = l.side_by_side ? kSideBySideBlock : kStackedBlock;
    l.card_x = std::round((window.x - l.card_width) / 2);
    // Moves the card up in a low window so that one text line still fits. With side-by-side
    // buttons and a height of 150 it starts at 27, which leaves exactly 17 for text.
    l.card_y = std::min(std::max(window.y - kBottomGap - kTitleBand - l.button_block - kWhatsNewLine, kTopMargin),
                        kTopLimit);

    const float title_width = render::text_width(fonts, title_text(german) + release.version,
                                                 render::kSlotBlackItalic, kTitleSize);
    // Only ever shrinks: a title 535 wide at size 16 in an inner width of 428 is drawn at 12.8.
    l.title_size = title_width > 0 ? kTitleSize * std::min(l.inner_width / title_width, 1.0f) : kTitleSize;

    // Flattens the sections so that the item limit counts across them. The pointers refer into
    // `release`, which outlives this call.
    std::vector<const std::string*> all;
    for (const update::ChangelogSection& section : release.sections) {
        for (const std::string& item : section.items) all.push_back(&item);
    }
    const float room = window.y - l.card_y - kBottomGap - kTitleBand - l.button_block;
    for (std::size_t i = 0; i < all.size() && i < kMostItems; ++i) {
        std::vector<std::string> lines =
            render::wrap_text(fonts, *all[i], render::kSlotRegular, kItemSize, l.inner_width - kIndent);
        // While items remain, a line is held back for the "more" text, so stopping at the next
        // item never leaves it without room. With room for five lines and two used, a three-line
        // item that isn't the last needs six and ends the list, even if a shorter one follows.
        const std::size_t more_line = i + 1 < all.size() ? 1 : 0;
        if (static_cast<float>(l.line_count + lines.size() + more_line) * kWhatsNewLine > room) break;
        l.line_count += lines.size();
        l.items.push_back(std::move(lines));
    }
    l.more = l.items.size() < all.size();
    l.card_height =
        l.button_block + kWhatsNewLine * static_cast<float>(l.line_count + (l.more ? 1 : 0)) + kTitleBand;
    return l;
}

void run_whats_new_countdown(update::WhatsNew& card, double frame_time, bool paused) {
    if (card.counted_at && !paused) {
        // A clock that steps back takes nothing off, and a stall of 3 seconds costs 0.2.
        const double elapsed = std::clamp(frame_time - *card.counted_at, 0.0, kWhatsNewLongestFrame);
        card.countdown -= static_cast<float>(elapsed);
    }
    // Also moves on while paused, so the time spent hovering isn't charged afterwards. The first
    // call only sets the starting point.
    card.counted_at = frame_time;
}

void draw_whats_new_card(app::App& app, platform::Shell& shell, const ui::UiInput& input) {
    if (!app.whats_new) return;
    update::WhatsNew& card = *app.whats_new;
    rebuild_for_language(card, app.settings.language == "de");
    run_whats_new_countdown(card, app.frame_time, inside(input, card));
    // An expired card goes before drawing, so its buttons are not read in that frame.
    if (card.countdown <= 0) {
        app.whats_new.reset();
        return;
    }
    // `card` refers into app.whats_new and dangles after a reset; nothing below may read it.
    switch (draw_card(app, shell, input, card)) {
    case Outcome::None: break;
    case Outcome::Close: app.whats_new.reset(); break;
    case Outcome::ShowChangelog:
        app.whats_new.reset();
        show_changelog(app);
        break;
    }
}

}  // namespace vc::panel
