/*
 * Paints the frame around the chat and tells which title-bar button lies under the pointer.
 * button_x is the one source of button positions: hit test, painting and tooltip take the left
 * edge from it, so they stay aligned. draw_background fills the surface, while draw_chrome paints
 * its layers from back to front and ends with the tooltip. Nothing is remembered between frames;
 * colours, hover and positions are worked out anew from the app, theme, input and width.
 */
#include "overlay/window_chrome.h"

#include "panel/brand_header.h"
#include "render/colour.h"
#include "render/primitives.h"
#include "render/text.h"
#include "texts/text_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <variant>

namespace vc::overlay {

namespace {

constexpr float kButtonWidth = 26.0f;
constexpr float kButtonHeight = 25.0f;
constexpr float kButtonTop = 4.0f;
constexpr float kDotStep = 22.0f;
constexpr platform::Color kChromeDark{0.031f, 0.035f, 0.043f, 1.0f};
constexpr platform::Color kDotRim = render::rgb_hex(0x08090B);

// Scales the alpha the accent already has instead of replacing it, so a translucent accent stays
// translucent: alpha 0.5 with factor 0.22 gives 0.11.
platform::Color accent_with(platform::Color accent, float factor) {
    return {accent.r, accent.g, accent.b, accent.a * factor};
}

// Any state other than the three tested falls through to grey, so a newly added state would show
// grey until it gets a line here.
platform::Color state_colour(const net::SourceState& state) {
    if (std::holds_alternative<net::SourceConnecting>(state)) return render::rgb_hex(0xF1C40F);
    if (std::holds_alternative<net::SourceConnected>(state)) return render::rgb_hex(0x2ECC71);
    if (std::holds_alternative<net::SourceError>(state)) return render::rgb_hex(0xE74C3C);
    return render::rgb_hex(0x6E737D);
}

// Walks x to the right by one step per source and stops before a step would cross the Settings
// button's left edge at width - 90. With width 300 and x = 150, icons land at 150 and 172; the
// third would end at 216, past 210, and is dropped.
void draw_status_dots(app::App& app, platform::Canvas& canvas, float x, float width) {
    const bool test_mode = app::is_test_mode(app.run_mode);
    // Up to three entries are written below, so kChatSourceCount must not fall under three.
    std::array<net::ChatSource, net::kChatSourceCount> shown{};
    std::size_t count = 0;
    if (!app.running_twitch_channel.empty() || test_mode) shown[count++] = net::ChatSource::Twitch;
    if (app.settings.youtube_enabled) shown[count++] = net::ChatSource::YouTube;
    if (app.settings.kick_enabled) shown[count++] = net::ChatSource::Kick;
    for (std::size_t i = 0; i < count; ++i, x += kDotStep) {
        if (x + kDotStep > width - 90.0f) return;
        const net::ChatSource source = shown[i];
        render::draw_platform_icon(canvas, app.fonts, static_cast<std::uint8_t>(source), x, 10.0f, 14.0f, 1.0f);
        // Test mode shows each source as connected without asking app.sources.
        const platform::Color colour =
            test_mode ? state_colour(net::SourceConnected{}) : state_colour(app.sources.state(source));
        // The larger dark disc goes first; the coloured one on top leaves a ring 1 wide that sets
        // the dot off from the icon.
        canvas.fill_circle(x + 14.0f, 11.0f, 3.6f, kDotRim);
        canvas.fill_circle(x + 14.0f, 11.0f, 2.6f, colour);
    }
}

// Eight spokes, 45 degrees apart, run from radius 4.5 to 8. The disc of radius 6 then hides their
// inner ends, leaving teeth 2 long, and the dark hole must come last.
void draw_gear(platform::Canvas& canvas, float cx, float cy, platform::Color colour) {
    constexpr float kStep = std::numbers::pi_v<float> / 4;
    for (int i = 0; i < 8; ++i) {
        const float a = kStep * static_cast<float>(i), c = std::cos(a), s = std::sin(a);
        canvas.line(cx + 4.5f * c, cy + 4.5f * s, cx + 8.0f * c, cy + 8.0f * s, 3.0f, colour);
    }
    canvas.fill_circle(cx, cy, 6.0f, colour);
    canvas.fill_circle(cx, cy, 2.6f, kDotRim);
}

void draw_button(platform::Canvas& canvas, ChromeButton button, float x, bool hovered, platform::Color accent) {
    if (hovered) render::fill_rounded_rect(canvas, x, kButtonTop, kButtonWidth, kButtonHeight, 6.0f, accent_with(accent, 0.22f));
    const platform::Color icon = hovered ? platform::Color{1, 1, 1, 1} : platform::Color{0.82f, 0.85f, 0.9f, 1};
    // Half of kButtonWidth. The icons are likewise centred on y = 16.5, the middle of a button 25
    // high starting at 4.
    const float c = x + 13.0f;
    switch (button) {
    case ChromeButton::Hide: canvas.fill_rect(c - 7.0f, 15.25f, 14.0f, 2.5f, icon); break;
    case ChromeButton::Overlay: canvas.fill_triangle({c - 5.0f, 9.0f}, {c - 5.0f, 24.0f}, {c + 7.5f, 16.5f}, icon); break;
    case ChromeButton::Settings: draw_gear(canvas, c, 16.5f, icon); break;
    }
}

std::string_view tooltip_key(ChromeButton button) {
    switch (button) {
    case ChromeButton::Hide: return "hide.window";
    case ChromeButton::Overlay: return "footer.overlay";
    case ChromeButton::Settings: return "settings";
    }
    return "settings";
}

void draw_tooltip(app::App& app, platform::Canvas& canvas, ChromeButton button, float width) {
    constexpr float kSize = 11.5f;
    const std::string_view text = texts::lookup_text(app.settings.language == "de", tooltip_key(button));
    // The added 16 is the padding, 8 on each side, which is why the text starts at x + 8. Near the
    // right edge the tooltip is pushed left: with width 400 and tw 100, Hide would give 330, but
    // the limit is 296.
    const float tw = render::text_width(app.fonts, text, render::kSlotSemiBold, kSize) + 16.0f;
    // In a window narrower than the tooltip the left clamp wins, so it still starts inside the window.
    const float x = std::max(std::min(button_x(button, width) + 14.0f - tw / 2.0f, width - tw - 4.0f), 4.0f);
    render::fill_rounded_rect(canvas, x, 38.0f, tw, 22.0f, 5.0f, render::with_alpha(kChromeDark, 0.95f));
    render::draw_runs(canvas, app.fonts, text, render::kSlotSemiBold, x + 8.0f, 53.0f, kSize, {1, 1, 1, 1});
}

}  // namespace

// Buttons sit 28 apart, 26 of width plus a gap of 2, with 8 left at the right edge. The 90 for
// Settings is repeated as a literal in draw_status_dots and draw_chrome, so moving that button
// means changing those too.
float button_x(ChromeButton button, float width) {
    switch (button) {
    case ChromeButton::Hide: return width - 34.0f;
    case ChromeButton::Overlay: return width - 62.0f;
    case ChromeButton::Settings: return width - 90.0f;
    }
    return width;
}

// Ranges include the left and top edges but not the right and bottom ones. At width 400 Hide
// covers x from 366 up to but not including 392, and the gap from 364 to 366 hits nothing.
std::optional<ChromeButton> hovered_button(const app::UiInput& input, float width) {
    if (!input.pointer_present) return std::nullopt;
    for (const ChromeButton button : {ChromeButton::Hide, ChromeButton::Overlay, ChromeButton::Settings}) {
        const float x = button_x(button, width);
        if (input.pointer_x >= x && input.pointer_x < x + kButtonWidth && input.pointer_y >= kButtonTop &&
            input.pointer_y < kButtonTop + kButtonHeight) {
            return button;
        }
    }
    return std::nullopt;
}

void draw_background(app::App& app, platform::Canvas& canvas, const settings::Theme& theme, float width,
                     float height) {
    if (app.run_mode == app::RunMode::Screenshot) {
        const platform::Color top = render::rgb_hex(0x1A2230), bottom = render::rgb_hex(0x08090B);
        // Dividing by 31 makes the last band reach the bottom colour exactly. Each band is 1
        // taller than its share, so rounding leaves no seams: at height 640 they start 20 apart
        // and are 21 tall.
        for (int i = 0; i < 32; ++i) {
            const float f = static_cast<float>(i) / 31.0f;
            canvas.fill_rect(0, height * static_cast<float>(i) / 32.0f, width, height / 32.0f + 1.0f,
                             {top.r + f * (bottom.r - top.r), top.g + f * (bottom.g - top.g),
                              top.b + f * (bottom.b - top.b), 1.0f});
        }
    }
    // Tested before overlay_active, so the key colour also fills the overlay, and the return keeps
    // the theme background off it.
    if (app.settings.obs_chroma) {
        canvas.fill_rect(0, 0, width, height, render::rgb_hex(0x00B140));
        return;
    }
    // The overlay stays transparent; the window never becomes wholly invisible.
    if (app.overlay_active) return;
    if (theme.bg_opacity > 0.0f) {
        render::fill_rounded_rect(canvas, 0, 0, width, height, 8.0f,
                                  render::with_alpha(render::parse_colour_or(theme.bg, 0x08090B), theme.bg_opacity));
    }
    // Not an alternative to the fill above: at opacity 0.1 both are drawn, at 0 only this dimming,
    // and from 0.15 only the theme colour.
    if (theme.bg_opacity < 0.15f) render::fill_rounded_rect(canvas, 0, 0, width, height, 8.0f, {0.03f, 0.035f, 0.045f, 0.28f});
}

void draw_chrome(app::App& app, platform::Canvas& canvas, const settings::Theme& theme, const app::UiInput& input,
                 float width, float height) {
    const platform::Color accent = render::parse_colour_or(theme.accent, 0x07A0F8);
    render::stroke_rounded_rect(canvas, 0, 0, width, height, 8.0f, 1.5f, accent_with(accent, 0.85f));
    render::fill_rounded_rect(canvas, 1.5f, 1.5f, width - 3.0f, 32.5f, 6.5f, render::with_alpha(kChromeDark, 0.94f));
    canvas.fill_rect(1.5f, 33.0f, width - 3.0f, 1.0f, accent_with(accent, 0.35f));
    app.probes.title_bar_drawn = true;

    const float extra_sources = static_cast<float>(app.settings.youtube_enabled) + static_cast<float>(app.settings.kick_enabled);
    // The last argument is the room the dots need: 22 for each extra source, plus 34 for Twitch's
    // step of 22 and the gap of 12 before the first icon. With both extras on it is 78. The header
    // comes before the dots because its returned width decides where they start.
    const float used = panel::draw_brand_header(app, canvas, theme, 10.0f, 23.0f, 15.0f, (width - 90.0f) - 14.0f,
                                                22.0f * extra_sources + 34.0f);
    draw_status_dots(app, canvas, 10.0f + used + 12.0f, width);

    // Found once, so highlight and tooltip agree. An empty optional compares unequal to every
    // button, so without a hover none is lit.
    const std::optional<ChromeButton> hovered = hovered_button(input, width);
    for (const ChromeButton button : {ChromeButton::Hide, ChromeButton::Overlay, ChromeButton::Settings}) {
        draw_button(canvas, button, button_x(button, width), hovered == button, accent);
    }
    // Three parallel diagonals in the bottom right corner; k sets how far each reaches, from 1
    // each way at k = 4 to 10 at k = 13.
    for (const float k : {4.0f, 8.5f, 13.0f}) {
        canvas.line(width - k, height - 3.0f, width - 3.0f, height - k, 1.5f, accent_with(accent, 0.9f));
    }
    if (hovered) draw_tooltip(app, canvas, *hovered, width);
}

}  // namespace vc::overlay
