#pragma once

#include "app/app.h"
#include "app/ui_input.h"
#include "render/message_draw.h"
#include "render/message_layout.h"
#include "settings/theme.h"

#include <cstddef>
#include <limits>
#include <vector>

// The chat list of the overlay and of the window without the panel: which messages show and how strongly, their
// cached layouts, the window-mode scrolling and the drawing pass from the newest message upwards.
namespace vc::overlay {

inline constexpr double kFadeInSeconds = 0.18;
inline constexpr float kListInset = 6.0f;
inline constexpr float kOverlayListTop = 6.0f;
inline constexpr float kWindowListTop = 38.0f;

// A message's visibility in one frame, and what that asks of the frame's pacing.
struct Fade {
    float alpha = 0.0f;
    bool animating = false;  // a fade-in or fade-out is running
    double next_event = std::numeric_limits<double>::infinity();  // when it starts fading out
};

// Fade-in after arrival (in overlay mode counted from the last history command when later) and, with
// hide_messages in overlay mode, the fade-out after hide_after.
Fade message_fade(double arrival, const app::App& app);

struct VisibleMessage {
    std::size_t index = 0;  // in app.messages
    float height = 0.0f;    // of its box
    float alpha = 0.0f;
};

// Messages worth drawing, newest first, each with a current layout.
struct VisibleList {
    std::vector<VisibleMessage> entries;
    float total = 0.0f;  // the heights plus one gap each
    bool animating = false;
    double next_event = std::numeric_limits<double>::infinity();
};

// What a frame's list is laid out with.
render::LayoutParams layout_params(const app::App& app);

VisibleList visible_messages(app::App& app, const settings::Theme& theme, float window_width);

// The window-mode scroll offset after this frame's wheel; the overlay never scrolls.
void scroll_list(app::App& app, const app::UiInput& input, float total, float available);

struct ListArea {
    float top = 0.0f, bottom = 0.0f;
    float height() const { return bottom > top ? bottom - top : 0.0f; }
};

// Draws the list from the bottom of the area upwards and raises the probes; returns how many messages it drew.
// A message cut by the top edge ends the pass, unless it is taller than the whole area: that one is drawn
// clipped, so a huge message cannot blank the list. Emotes that lost their cache entry are requested again.
std::size_t draw_list(app::App& app, const VisibleList& list, ListArea area, float window_width,
                      const render::RenderContext& context);

}  // namespace vc::overlay
