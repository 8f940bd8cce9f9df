/*
 * Paints a laid-out chat message back to front: the box, a tint for highlighted messages and
 * notices, the bar, then the layout's items in their stored order. Colours are settled before the
 * items are walked, as the name and highlighted words are adjusted to the brightness of the box.
 * Emotes come from the shared image cache; drawing them raises the counters, reports urls the
 * cache lacks and lowers the time of the next frame change, all through the context. The layout
 * has to be made beforehand with the same font size.
 */
#include "render/message_draw.h"

#include "render/badges.h"
#include "render/colour.h"
#include "render/primitives.h"
#include "render/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace vc::render {

namespace {

constexpr std::array<std::uint32_t, kNamePaletteSize> kNamePalette{
    0x07A0F8, 0xFF5C5C, 0x50DC78, 0xFFAA28, 0xBE78FF, 0x28D2D2, 0xFF6EC8, 0xA0C83C, 0xFF8C5A, 0x78A0FF};

constexpr float kBarWidth = 3.0f;
constexpr std::string_view kBuiltinPrefix = "local:";

platform::Color scaled_alpha(platform::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

platform::Color from_rgba(const net::Rgba& c) { return {c[0], c[1], c[2], c[3]}; }

// The theme's colours for one message, parsed once.
struct Look {
    platform::Color accent, text, box;
    float box_lum;
};

Look look_of(const settings::Theme& theme) {
    Look look{parse_colour_or(theme.accent, 0x07A0F8), parse_colour_or(theme.text, 0xFFFFFF),
              parse_colour_or(theme.msg_bg, 0x08090B), 0.0f};
    // A nearly transparent box lets the scene behind show through, which counts as dark.
    look.box_lum = theme.msg_bg_opacity > 0.3f ? luminance(look.box) : 0.0f;
    return look;
}

// Changes a colour only when it is too close to the box: on a dark box (0) luminance 0.2 is
// lightened, on a bright one (0.8) luminance 0.7 is darkened. From 0.35 to 0.6 a colour stays as
// it is on either.
platform::Color contrast_corrected(platform::Color c, float box_lum) {
    const float lum = luminance(c);
    if (lum < 0.35f && box_lum < 0.5f) return lightened(c);
    if (lum > 0.6f && box_lum >= 0.5f) return darkened(c);
    return c;
}

platform::Color highlight_word_colour(platform::Color highlight, float box_lum) {
    const float lum = luminance(highlight);
    if (box_lum < 0.5f && lum < 0.35f) return lightened(highlight);
    if (box_lum >= 0.5f && lum > 0.6f) return darkened(highlight);
    return highlight;
}

void draw_text_item(const chat::LayoutItem& item, platform::Color colour, float left, float baseline, float alpha,
                    const RenderContext& ctx) {
    const settings::Theme& theme = ctx.theme;
    const float size = ctx.font_size;
    const auto copy = [&](float dx, float dy, platform::Color c) {
        draw_runs(ctx.canvas, ctx.fonts, item.text, item.slot, left + dx, baseline + dy, size, c);
    };
    if (theme.text_outline) {
        // The diagonal copies move 0.7 of the straight distance on both axes, so all eight lie
        // about equally far out: size 36 gives o = 2 and d = 1.4, which is about 1.98 from the
        // centre. Sizes up to 18 keep one pixel.
        const float o = std::max(size / 18.0f, 1.0f), d = 0.7f * o;
        const platform::Color black{0, 0, 0, 0.9f * alpha};
        for (const auto [dx, dy] : std::array<std::array<float, 2>, 8>{
                 {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-d, -d}, {d, -d}, {-d, d}, {d, d}}}) {
            copy(dx, dy, black);
        }
    }
    if (theme.text_shadow) {
        copy(1.2f, 1.2f, {0, 0, 0, 0.85f * alpha});
        copy(-0.8f, 0.8f, {0, 0, 0, 0.5f * alpha});
    }
    copy(0, 0, scaled_alpha(colour, alpha));
}

void draw_emote(const chat::LayoutItem& item, float left, float top, float edge, float alpha, const Look& look,
                const RenderContext& ctx) {
    chat::ImageEntry* entry = ctx.images.find(item.url);
    if (auto* image = std::get_if<chat::ImageLoaded>(entry)) {
        image->last_used = ctx.time;
        std::uint32_t frame = 0;
        if (ctx.animate_emotes && image->frames > 1) {
            ++ctx.animated_drawn;
            frame = animation_frame(image->delays, image->total_ms, ctx.time);
            if (ctx.next_frame_change != nullptr) {
                *ctx.next_frame_change =
                    std::min(*ctx.next_frame_change, next_frame_change(image->delays, image->total_ms, ctx.time));
            }
        }
        const chat::FrameSlice slice = image->frame(frame);
        ctx.canvas.textured_quad(slice.texture, left, top, item.width, edge, slice.uv, {1, 1, 1, alpha});
        ++ctx.emotes_drawn;
        return;
    }
    // An entry that exists but is not loaded is not reported, and neither is a built-in url; both
    // only get the placeholder.
    if (entry == nullptr && !item.url.starts_with(kBuiltinPrefix)) ctx.missing_images.push_back(item.url);
    fill_rounded_rect(ctx.canvas, left + 2, top + 2, item.width - 4, edge - 4, 4,
                      with_alpha(look.accent, 0.18f * alpha));
}

}  // namespace

std::uint32_t login_hash(std::string_view login) {
    std::uint32_t h = 5381;
    // The cast keeps bytes above 0x7F from being sign-extended where char is signed, so a login
    // hashes alike on every platform. The login "a" gives 5381 x 33 = 177573, XOR 97 = 177604,
    // hence palette entry 4.
    for (const char c : login) h = (h * 33u) ^ static_cast<unsigned char>(c);
    return h;
}

platform::Color palette_colour(std::size_t index) { return rgb_hex(kNamePalette[index % kNamePaletteSize]); }

platform::Color name_colour(const net::ChatMessage& message, const settings::Theme& theme, float box_lum) {
    const platform::Color accent = parse_colour_or(theme.accent, 0x07A0F8);
    platform::Color c = accent;
    switch (theme.name_color) {
    case settings::NameColor::Platform:
        c = message.colour ? from_rgba(*message.colour) : palette_colour(login_hash(message.login) % kNamePaletteSize);
        break;
    case settings::NameColor::Accent: break;
    case settings::NameColor::Text: c = parse_colour_or(theme.text, 0xFFFFFF); break;
    case settings::NameColor::Custom:
c = parse_colour(theme.name_custom).value_or(accent); break;
    }
    return contrast_corrected(c, box_lum);
}

std::uint32_t animation_frame(std::span<const std::uint32_t> delays, std::uint32_t total_ms, double time) {
    const auto ms = static_cast<std::uint64_t>(std::max(time, 0.0) * 1000.0);
    // A total of 0 becomes 1, as a modulo by zero is undefined. With delays 100 and 50 at 0.25 s,
    // t = 250 % 150 = 100; the first delay uses that up, leaving 0, so frame 1 shows.
    std::uint64_t t = ms % std::max<std::uint32_t>(total_ms, 1);
    for (std::size_t i = 0; i < delays.size(); ++i) {
        if (t < delays[i]) return static_cast<std::uint32_t>(i);
        t -= delays[i];
    }
    return 0;
}

double next_frame_change(std::span<const std::uint32_t> delays, std::uint32_t total_ms, double time) {
    // Half a millisecond extra, since animation_frame truncates to whole milliseconds and a
    // product rounded down would still give the old frame.
    constexpr double kPastTheChange = 0.0005;
    const std::uint64_t total = std::max<std::uint32_t>(total_ms, 1);
    const auto ms = static_cast<std::uint64_t>(std::max(time, 0.0) * 1000.0);
    const std::uint64_t cycle_start = ms - ms % total;
    std::uint64_t end = cycle_start;
    for (const std::uint32_t delay : delays) {
        end += delay;
        // The end has to lie strictly after ms, as a frame's last millisecond is end - 1. With
        // delays 100 and 50 at 0.25 s the cycle starts at 150, the end at 250 is passed over, and
        // 300 gives 0.3005.
        if (end > ms) return static_cast<double>(end) / 1000.0 + kPastTheChange;
    }
    return static_cast<double>(cycle_start + total) / 1000.0 + kPastTheChange;
}

void draw_message(const net::ChatMessage& message, const chat::MessageLayout& layout, float x, float y, float width,
                  float alpha, const RenderContext& ctx) {
    const settings::Theme& theme = ctx.theme;
    const Look look = look_of(theme);
    const bool has_bar = message.notice || message.highlighted || theme.accent_bar;
    const float bar = has_bar ? kBarWidth : 0.0f;
    float opacity = theme.msg_bg_opacity;
    // Notices and highlighted messages get a visible box even where the theme has it faint or off:
    // 0.1 becomes 0.45.
    if (opacity < 0.3f && (message.notice || message.highlighted)) opacity = 0.45f;
    const float bh = 2 * theme.padding + layout.height;
    if (opacity > 0) fill_rounded_rect(ctx.canvas, x, y, width, bh, theme.radius, with_alpha(look.box, opacity * alpha));

    platform::Color bar_colour = with_alpha(look.accent, alpha);
    // A notice that is also highlighted takes the highlight's tint and bar, not the accent's.
    if (message.highlighted) {
        fill_rounded_rect(ctx.canvas, x, y, width, bh, theme.radius,
                          with_alpha(ctx.highlight, 0.2f * alpha * ctx.highlight.a));
        bar_colour = scaled_alpha(ctx.highlight, alpha);
    } else if (message.notice) {
        fill_rounded_rect(ctx.canvas, x, y, width, bh, theme.radius, with_alpha(look.accent, 0.16f * alpha));
    }
    if (has_bar) fill_rounded_rect(ctx.canvas, x, y, kBarWidth, bh, std::min(theme.radius, 1.5f), bar_colour);

    // The bar moves the content right, so the layout's width has to leave room for the bar and
    // both paddings.
    const float cx = x + bar + theme.padding, cy = y + theme.padding;
    // Rounded as layout_message rounds them, so icons and emotes fill the room it set aside.
    const float q = std::round(ctx.font_size), emote_edge = std::round(1.6f * ctx.font_size);
    const platform::Color name = name_colour(message, theme, look.box_lum);
    const platform::Color word = highlight_word_colour(ctx.highlight, look.box_lum);
    const platform::Color body = message.action && message.colour ? from_rgba(*message.colour) : look.text;
    for (const chat::LayoutItem& item : layout.items) {
        if (item.line >= layout.line_tops.size() || item.line >= layout.line_heights.size()) continue;
        const float lt = cy + layout.line_tops[item.line], lh = layout.line_heights[item.line];
        const float left = cx + item.x;
        switch (item.kind) {
        case chat::LayoutKind::Emote:
            draw_emote(item, left, lt + (lh - emote_edge) / 2, emote_edge, alpha, look, ctx);
            break;
        case chat::LayoutKind::Badge:
            draw_badge(ctx.canvas, static_cast<net::BadgeKind>(item.sub), left, lt + (lh - q) / 2, q, alpha);
            break;
        case chat::LayoutKind::PlatformIcon:
            draw_platform_icon(ctx.canvas, ctx.fonts, item.sub, left, lt + (lh - q) / 2, q, alpha);
            break;
        case chat::LayoutKind::Text: {
            const platform::Color c = item.sub == 1 ? name : item.highlighted_word ? word : body;
            draw_text_item(item, c, left, lt + lh / 2 + 0.36f * ctx.font_size, alpha, ctx);
            break;
        }
        }
    }
}

}  // namespace vc::render
