/*
 * Works in two steps per frame. `prepare_design_preview` runs before the page content, copies the
 * selected theme, lays out the sample messages and settles the height to keep free;
 * `draw_design_preview` later paints the box and the messages from that result. Both steps advance
 * by `message_advance`, which keeps the reserved height and the drawn positions in agreement. Font
 * size, highlight colour and the images come from the app in each step.
 */
#include "panel/design_page.h"

#include "app/theme_actions.h"
#include "chat/message_list.h"
#include "render/colour.h"
#include "render/message_draw.h"
#include "render/message_layout.h"
#include "render/primitives.h"
#include "ui/palette.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vc::panel {
namespace {

// Applied on all four sides: twice in the height, twice in the width, and once in the start
// position.
constexpr float kBoxInset = 10;        // the messages stand this far inside the preview box
constexpr float kMinPageBelow = 240;   // of page between the preview and the footer, else one sample only
constexpr float kFooterHeight = 60;
constexpr platform::Color kBoxFill{0.094f, 0.122f, 0.173f, 1.0f};

net::ChatMessage sample(std::string login, std::string name, std::vector<net::BadgeKind> badges, std::uint32_t rgb,
                        std::vector<net::MessagePart> parts, double time) {
    net::ChatMessage message;
    message.login = std::move(login);
    message.name = std::move(name);
    message.badges = std::move(badges);
    const platform::Color colour = render::rgb_hex(rgb);
    // Alpha is fixed at 1, as the colour comes from a plain RGB number.
    message.colour = net::Rgba{colour.r, colour.g, colour.b, 1.0f};
    message.parts = std::move(parts);
    message.time = time;
    message.platform = net::kPlatformTwitch;
    return message;
}

// Shown alike in both languages.
std::vector<net::ChatMessage> sample_messages(double time) {
    std::vector<net::ChatMessage> messages;
    messages.push_back(sample("veskora", "VESKORA", {net::BadgeKind::Broadcaster, net::BadgeKind::Subscriber}, 0x07A0F8,
                              {net::TextPart{"Willkommen im Stream! "}, net::EmotePart{"local:logo", "logoHype", false}},
                              time));
    messages.push_back(sample("nachteule", "NachtEule", {net::BadgeKind::Moderator, net::BadgeKind::Vip}, 0x3BD97A,
                              {net::TextPart{"GG, das war stark"}}, time));
    return messages;
}

// The vertical step from one message to the next: a layout 20 high with padding 4 and gap 6 takes
// 34. Padding counts twice, above and below, the gap once.
float message_advance(const chat::MessageLayout& layout, const settings::Theme& theme) {
    return layout.height + 2 * theme.padding + theme.gap;
}

// The last message keeps its gap too, so two messages of 34 give 20 + 68 = 88.
float preview_height(const std::vector<chat::MessageLayout>& layouts, const settings::Theme& theme) {
    float height = 2 * kBoxInset;
    for (const chat::MessageLayout& layout : layouts) height += message_advance(layout, theme);
    return height;
}

}  // namespace

DesignPreview prepare_design_preview(app::App& app, float content_width, float pills_bottom, float window_height) {
    // Must come before the page draws its name field, so that the field shows the theme selected
    // now.
    app::refresh_theme_name(app);

    DesignPreview preview;
    preview.theme = settings::current_theme(app.settings);
    const settings::Theme& theme = preview.theme;

    render::LayoutParams params;
    params.terms = chat::highlight_terms(app.settings);
    params.generation = 0;
    params.font_size = app.settings.font_size;
    params.show_badges = app.settings.show_badges;
    params.show_platform = app.settings.show_platform;

    // The samples carry no notice or highlight flag, so the accent bar is the theme's alone.
    const float bar = theme.accent_bar ? 3.0f : 0.0f;
    // A content width of 400 with padding 4 and the bar leaves 400 - 20 - 3 - 8 = 369 for text.
    // The floor of 40 keeps the layout width positive in a very narrow panel.
    const float width = std::max(content_width - 2 * kBoxInset - bar - 2 * theme.padding, 40.0f);
    preview.messages = sample_messages(app.frame_time);
    for (const net::ChatMessage& message : preview.messages) {
        preview.layouts.push_back(render::layout_message(message, width, params, theme.line_spacing, theme.chat_font,
                                                         app.fonts, app.images));
    }
    preview.height = preview_height(preview.layouts, theme);

    // With a window of 600, pills ending at 150 and a preview of 88, 540 - 246 = 294 remain and
    // both samples stay. A window of 500 leaves 194, so one goes.
    const float page_below = (window_height - kFooterHeight) - (pills_bottom + 8 + preview.height);
    if (page_below < kMinPageBelow) {
        // Messages and layouts are paired by index and must shrink together. The height is then
        // computed again because the panel reserves it; the remaining sample stays even if the
        // page is still short of 240.
        preview.messages.resize(1);
        preview.layouts.resize(1);
        preview.height = preview_height(preview.layouts, theme);
    }
    return preview;
}

void draw_design_preview(app::App& app, platform::Canvas& canvas, const DesignPreview& preview, float content_width,
                         float pills_bottom) {
    constexpr float kBoxX = 16;
    // The box starts 4 below the pills and is 6 shorter than the reserved height, which leaves 2
    // pixels free under it. The fill is opaque so scrolled content does not show through, and the
    // outline follows so that the fill cannot cover it.
    render::fill_rounded_rect(canvas, kBoxX, pills_bottom + 4, content_width, preview.height - 6, 8, kBoxFill);
    render::stroke_rounded_rect(canvas, kBoxX, pills_bottom + 4, content_width, preview.height - 6, 8, 1, ui::LINE);

    // The preview's emote is the built-in logo; nothing here is fetched again or counted for the overlay.
    std::uint64_t emotes_drawn = 0, animated_drawn = 0;
    // Collected only because the render context asks for it; the list is dropped on return.
    std::vector<std::string> missing_images;
    const render::RenderContext context{
        .canvas = canvas,
        .fonts = app.fonts,
        .images = app.images,
        .theme = preview.theme,
        .time = app.frame_time,
        .highlight = render::parse_colour_or(app.settings.highlight_color, 0xFFC83D),
        .font_size = app.settings.font_size,
        .animate_emotes = true,
        .emotes_drawn = emotes_drawn,
        .animated_drawn = animated_drawn,
        .missing_images = missing_images,
    };
    // First message position, one inset below the top edge of the box.
    float y = pills_bottom + 4 + kBoxInset;
    for (std::size_t i = 0; i < preview.messages.size() && i < preview.layouts.size(); ++i) {
        render::draw_message(preview.messages[i], preview.layouts[i], kBoxX + kBoxInset, y,
                             content_width - 2 * kBoxInset, 1.0f, context);
        // Uses the theme stored with the layouts, not the current settings, which the page may
        // have edited since.
        y += message_advance(preview.layouts[i], preview.theme);
    }
}

}  // namespace vc::panel
