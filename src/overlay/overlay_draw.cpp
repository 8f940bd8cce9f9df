/*
 * Paints one frame from back to front and then acts on the press that came with it. Layout and
 * scrolling are settled before any message is painted, because draw_list relies on both. The
 * pill's rectangle is handed from drawing to press handling, so a click is tested against what
 * this frame shows. overlay_active splits the work: window mode adds the empty text and the
 * chrome, overlay mode the hint. Timings from list, hint and emotes are merged to say when the
 * next frame is needed.
 */
#include "overlay/overlay_draw.h"

#include "app/connections.h"
#include "app/window_drag.h"
#include "app/window_modes.h"
#include "overlay/overlay_hint.h"
#include "overlay/overlay_list.h"
#include "overlay/window_chrome.h"
#include "panel/toast.h"
#include "render/colour.h"
#include "render/primitives.h"
#include "render/text.h"
#include "texts/text_table.h"

#include <algorithm>
#include <limits>
#include <string>
#include <variant>

namespace vc::overlay {

namespace {

// Where the pill was drawn, in the same coordinates as the pointer. The height is not stored: the
// 28 in contains() must match the one draw_pill paints.
struct PillBox {
    float x = 0, y = 0, w = 0;
    // The left and top edges count as inside, the right and bottom ones do not: with y = 360 the
    // pill covers 360 up to but not including 388.
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + 28.0f; }
};

bool german(const app::App& app) { return app.settings.language == "de"; }

void draw_empty_text(app::App& app, platform::Canvas& canvas, float width, float height) {
    // The "no channel" text needs all three sources to be off; one enabled source is enough for
    // the plain empty text.
    const bool no_channel =
        app.running_twitch_channel.empty() && !app.settings.youtube_enabled && !app.settings.kick_enabled;
    const std::string_view text = texts::lookup_text(german(app), no_channel ? "empty.nochannel" : "empty");
    const float w = render::text_width(app.fonts, text, render::kSlotSemiBold, 14.0f);
    render::draw_runs(canvas, app.fonts, text, render::kSlotSemiBold, (width - w) / 2.0f, height / 2.0f, 14.0f,
                      {0.55f, 0.57f, 0.62f, 1});
}

PillBox draw_pill(app::App& app, platform::Canvas& canvas, float width, float height, platform::Color accent) {
    std::string text(texts::lookup_text(german(app), "newmsgs"));
    if (app.unseen != 0) text += " (" + std::to_string(app.unseen) + ")";
    // Adds 12 on each side of the text. A text 76 wide gives a pill of 100, which in a window 400
    // wide starts at x = 150.
    const float pw = render::text_width(app.fonts, text, render::kSlotSemiBold, 12.0f) + 24.0f;
    const PillBox pill{(width - pw) / 2.0f, height - 40.0f, pw};
    // The radius is half the height, which makes the ends round.
    render::fill_rounded_rect(canvas, pill.x, pill.y, pw, 28.0f, 14.0f, accent);
    render::draw_runs(canvas, app.fonts, text, render::kSlotSemiBold, pill.x + 12.0f, pill.y + 18.5f, 12.0f,
                      {1, 1, 1, 1});
    return pill;
}

void press_button(app::App& app, ChromeButton button) {
    switch (button) {
    case ChromeButton::Hide: app::hide_window(app); break;
    case ChromeButton::Overlay: app::apply_connections(app); break;
    case ChromeButton::Settings: app::open_panel(app); break;
    }
}

// Gives a press to at most one target, in the order pill, chrome button, window. The pill comes
// first because it lies over the list; the other two exist only in window mode.
void handle_presses(app::App& app, platform::Shell& shell, const app::UiInput& input, std::optional<PillBox> pill,
                    float width) {
    if (!input.pressed || !input.pointer_present) return;
    if (pill && pill->contains(input.pointer_x, input.pointer_y)) {
        // Zero is the newest end of the list, so nothing is left unseen.
        app.message_scroll = 0.0f;
        app.unseen = 0;
        return;
    }
    if (app.overlay_active) return;
    if (const auto button = hovered_button(input, width)) {
        press_button(app, *button);
        return;
    }
    // monostate stands for no drag under way; a press during a drag must not start another.
    if (std::holds_alternative<std::monostate>(app.drag)) app::chrome_press(app, shell, input, app::toggle_maximised);
}

}  // namespace

void draw_overlay(app::App& app, platform::Shell& shell, const app::UiInput& input) {
    platform::Canvas& canvas = shell.canvas();
    const platform::Vec2 size = app::logical_size(app, shell);
    const float width = size.x, height = size.y;
    const settings::Theme theme = settings::current_theme(app.settings);
    const platform::Color accent = render::parse_colour_or(theme.accent, 0x07A0F8);
    const bool window_mode = !app.overlay_active;

    draw_background(app, canvas, theme, width, height);

    const ListArea area{window_mode ? kWindowListTop : kOverlayListTop, height - 6.0f};
    // Has to run before scroll_list, which needs the total height for its limit, and before
    // draw_list, which walks the entries.
    const VisibleList list = visible_messages(app, theme, width);
    scroll_list(app, input, list.total, area.height());
    // The context below refers to this list and to next_emote_frame, so both must outlive it.
    // Drawing fills them in.
    std::vector<std::string> missing;
    // Infinity leaves this value out of the minimum below unless an emote sets an earlier time.
    double next_emote_frame = std::numeric_limits<double>::infinity();
    const render::RenderContext context{
        .canvas = canvas,
        .fonts = app.fonts,
        .images = app.images,
        .theme = theme,
        .time = app.frame_time,
        .highlight = render::parse_colour_or(app.settings.highlight_color, 0xFFC83D),
        .font_size = app.settings.font_size,
        .animate_emotes = app.settings.animate_emotes,
        .emotes_drawn = app.emotes_drawn,
        .animated_drawn = app.animated_drawn,
        .missing_images = missing,
        .next_frame_change = &next_emote_frame,
    };
    const std::size_t drawn = draw_list(app, list, area, width, context);

    // Animated emotes only need a frame when one of them shows its next picture; fades need every frame.
    const HintTiming hint = draw_overlay_hint(app, canvas, width, accent);
    // Read only after the list is drawn, since drawing is what sets next_emote_frame. The earliest
    // time wins: 12.5, infinity and 12.1 give 12.1.
    app.next_timed_event = std::min({list.next_event, hint.next_event, next_emote_frame});
    app.animating = list.animating || hint.animating;

    // Goes by what was drawn, not by what is stored, so the text also appears when messages exist
    // but none was painted.
    if (window_mode && drawn == 0) draw_empty_text(app, canvas, width, height);
    std::optional<PillBox> pill;
    // scroll_list holds the offset at 0 in overlay mode, so the pill appears only in window mode.
    if (app.message_scroll > 0.0f) pill = draw_pill(app, canvas, width, height, accent);
    if (window_mode) draw_chrome(app, canvas, theme, input, width, height);
    // The offset depends on what occupies the top: 64 in window mode, 70 in overlay mode while the
    // hint shows, else 10. The hint must therefore be drawn first.
    panel::draw_toast(app, canvas, width, accent, window_mode ? 64.0f : hint.shown ? 70.0f : 10.0f);

    handle_presses(app, shell, input, pill, width);
}

}  // namespace vc::overlay
