#pragma once

#include "app/app.h"
#include "platform/shell.h"
#include "render/font_set.h"
#include "ui/ui_input.h"
#include "update/whats_new.h"

#include <optional>
#include <string>
#include <vector>

// The what's-new card near the top of the window: the new items, a 20-second countdown bar and two buttons.
namespace vc::panel {

inline constexpr float kWhatsNewButtonHeight = 30;
inline constexpr float kWhatsNewLine = 17;
// A frame counts for at most this long, so a stalled frame (a drag, a sleeping laptop) does not eat the card.
inline constexpr double kWhatsNewLongestFrame = 0.2;

struct WhatsNewLayout {
    float card_x = 0;
    float card_y = 0;
    float card_width = 0;
    float card_height = 0;
    float margin = 0;
    float inner_width = 0;
    float half = 0;             // a side-by-side button's width
    bool side_by_side = false;  // else stacked, the primary button on top
    float button_block = 0;     // 54 side by side, 90 stacked
    float title_size = 0;       // 16, or less so title and version fit the inner width
    std::vector<std::vector<std::string>> items;  // the items taken, each wrapped into lines
    std::size_t line_count = 0;                   // of all items taken
    bool more = false;                            // items remain: the more line follows
};

// `window`: the window's size in logical pixels.
WhatsNewLayout layout_whats_new(render::FontSet& fonts, const update::ChangelogRelease& release, bool german,
                                platform::Vec2 window);

// The countdown after a frame at `frame_time`: it runs by the time since the last counted frame, at most
// kWhatsNewLongestFrame, and stands still while `paused` (the pointer rests on the card).
void run_whats_new_countdown(update::WhatsNew& card, double frame_time, bool paused);

// Steps the card for this frame (language, countdown), draws it and carries out its outcome; nothing without a
// card. `input` is the frame's unmasked input.
void draw_whats_new_card(app::App& app, platform::Shell& shell, const ui::UiInput& input);

}  // namespace vc::panel
