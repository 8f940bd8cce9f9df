/*
 * Lays out the messages from newest to oldest with their fade and height, limits the scroll offset
 * by the total, then draws upward from the bottom edge. The calls depend on that order:
 * visible_messages sees to the layout that draw_list reads from each message, and scroll_list sets
 * the offset it starts from. Entries hold indexes into app.messages, so that container must not
 * change between building the list and drawing it.
 */
#include "overlay/overlay_list.h"

#include "chat/image_requests.h"
#include "chat/message_list.h"

#include <algorithm>
#include <cmath>

namespace vc::overlay {

namespace {

constexpr float kBarWidth = 3.0f;
constexpr float kMinLayoutWidth = 40.0f;

void count_probes(selftest::SelfTestProbes& probes, const chat::MessageLayout& layout) {
    ++probes.messages_drawn;
    for (const chat::LayoutItem& item : layout.items) {
        switch (item.kind) {
        // A text item with sub 1 counts as part of a name, any other as a word.
        case chat::LayoutKind::Text: ++(item.sub == 1 ? probes.names_drawn : probes.words_drawn); break;
        case chat::LayoutKind::Badge: ++probes.badges_drawn; break;
        case chat::LayoutKind::PlatformIcon: ++probes.platform_icons_drawn; break;
        // Emotes are not counted here; draw_list takes their number from app.emotes_drawn.
        case chat::LayoutKind::Emote: break;
        }
    }
}

}  // namespace

Fade message_fade(double arrival, const app::App& app) {
    const settings::Settings& s = app.settings;
    // In overlay mode a message older than history_time is timed from history_time, so it fades in
    // and gets its full showing time instead of starting out hidden.
    const double t = app.overlay_active ? std::max(arrival, app.history_time) : arrival;
    const double age = app.frame_time - t;
    Fade fade;
    fade.alpha = static_cast<float>(std::clamp(age / kFadeInSeconds, 0.0, 1.0));
    fade.animating = age < kFadeInSeconds;
    if (app.overlay_active && s.hide_messages) {
        if (age < s.hide_after) {
            // Until hiding begins nothing changes except the fade-in, so one wake-up at that time
            // will do.
            fade.next_event = t + s.hide_after;
        } else {
            // The floor prevents a division by zero when the duration is 0. With hide_after 10, a
            // duration of 2 and an age of 11, the factor is 1 - 1 / 2 = 0.5.
            const double duration = std::max<double>(s.hide_duration, 0.01);
            fade.alpha *= static_cast<float>(std::clamp(1.0 - (age - s.hide_after) / duration, 0.0, 1.0));
            fade.animating = fade.animating || age < s.hide_after + s.hide_duration;
        }
    }
    return fade;
}

render::LayoutParams layout_params(const app::App& app) {
    const settings::Settings& s = app.settings;
    return render::LayoutParams{
        .terms = chat::highlight_terms(s),
        .generation = app.layout_generation,
        .font_size = s.font_size,
        .show_badges = s.show_badges,
        .show_platform =
            s.show_platform && (s.youtube_enabled || s.kick_enabled || app::is_test_mode(app.run_mode)),
    };
}

VisibleList visible_messages(app::App& app, const settings::Theme& theme, float window_width) {
    VisibleList list;
    const render::LayoutParams params = layout_params(app);
    // Tests before it decrements, so the unsigned index runs from size - 1 down to 0 and an empty
    // list is skipped.
    for (std::size_t i = app.messages.size(); i-- > 0;) {
        net::ChatMessage& message = app.messages[i];
        const Fade fade = message_fade(message.time, app);
        // Merged before the skip below: a message that has just arrived has alpha 0 and is not
        // listed yet, but it needs further frames to fade in.
        list.animating = list.animating || fade.animating;
        list.next_event = std::min(list.next_event, fade.next_event);
        if (fade.alpha <= 0.01f) continue;
        const float bar = message.notice || message.highlighted || theme.accent_bar ? kBarWidth : 0.0f;
        // The accent bar and the padding on both sides come off the text width, so turning the bar
        // on can change the wrapping. Very narrow windows still lay out at 40.
        const float width = std::max(window_width - 2 * kListInset - bar - 2 * theme.padding, kMinLayoutWidth);
        const chat::MessageLayout& layout =
            render::ensure_layout(message, width, params, theme.line_spacing, theme.chat_font, app.fonts, app.images);
        const float height = layout.height + 2 * theme.padding;
        list.entries.push_back({i, height, fade.alpha});
        // Each entry brings its own gap, the oldest included: three of height 30 with gap 4 make
        // 102.
        list.total += height + theme.gap;
    }
    return list;
}

void scroll_list(app::App& app, const app::UiInput& input, float total, float available) {
    // A total of 900 in an area of 600 can scroll by 300. In overlay mode the limit is 0, which
    // holds the list at its newest end.
    app.max_message_scroll = app.overlay_active ? 0.0f : std::max(0.0f, total - available);
    float scroll = app.message_scroll;
    if (input.wheel != 0.0f && input.pointer_present && app.hovered) {
        // Wheel up (positive) moves into older messages.
        const float step = app.settings.font_size * 3.0f * (input.wheel > 0 ? 1.0f : -1.0f);
        scroll = std::max(app.message_scroll + step, 0.0f);
    }
    // Applied in every call, not just on wheel input, so the offset shrinks along with the list.
    app.message_scroll = std::min(std::max(scroll, 0.0f), app.max_message_scroll);
    if (app.message_scroll == 0.0f) app.unseen = 0;
}

std::size_t draw_list(app::App& app, const VisibleList& list, ListArea area, float window_width,
                      const render::RenderContext& context) {
    // Reset before drawing, since the counts are for this pass alone.
    app.emotes_drawn = 0;
    app.animated_drawn = 0;
    const float gap = context.theme.gap;
    const float width = window_width - 2 * kListInset;
    std::size_t drawn = 0;
    const auto draw = [&](const VisibleMessage& entry, float y) {
        const net::ChatMessage& message = app.messages[entry.index];
        render::draw_message(message, *message.layout, kListInset, y, width, entry.alpha, context);
        count_probes(app.probes, *message.layout);
        ++drawn;
    };
    // Scrolling moves the starting point below the area: with bottom 594 and scroll 100 the newest
    // message ends at 694 and is passed over until entries reach the area.
    float y = area.bottom + app.message_scroll;
    for (const VisibleMessage& entry : list.entries) {
        y -= entry.height;
        // A message taller than the area could never fit whole, so it is drawn in part under a
        // clip. Others are drawn only when they fit completely, give or take half a pixel for
        // rounding.
        if (entry.height > area.height()) {
            if (y < area.bottom && y + entry.height > area.top) {
                context.canvas.set_clip(platform::Rect{0, area.top, window_width, area.height()});
                draw(entry, y);
                context.canvas.set_clip(std::nullopt);
            }
            // Older entries lie higher still, so the walk can end. Here the test follows the
            // drawing, because a tall message may begin above the area and still show its lower
            // part.
            if (y < area.top - 0.5f) break;
        } else {
            if (y < area.top - 0.5f) break;
            if (y + entry.height <= area.bottom + 0.5f) draw(entry, y);
        }
        y -= gap;
    }
    app.probes.emote_images_drawn = app.emotes_drawn;
    // Drawing collects the pictures it lacked; they are requested after the pass, and the caller's
    // list is then emptied.
    for (const std::string& url : context.missing_images) chat::request_image(app, url);
    context.missing_images.clear();
    return drawn;
}

}  // namespace vc::overlay
