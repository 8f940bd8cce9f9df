/*
 * Works out from the time since hint_since whether the hint bubble is shown in full, fading or
 * over, and clears hint_since when it is over. The timing it returns tells the caller to redraw
 * steadily or to wake once.
 */
#include "overlay/overlay_hint.h"

#include "render/bubble.h"
#include "settings/hotkey.h"
#include "texts/text_table.h"

#include <algorithm>
#include <string>

namespace vc::overlay {

namespace {

constexpr double kShowSeconds = 5.0;
constexpr double kFadeSeconds = 0.8;

// Names the settings hotkey when it works, else the tray icon.
std::string hint_text(const app::App& app) {
    const bool german = app.settings.language == "de";
    // Test mode counts as having a working hotkey, whatever settings_hotkey_ok says.
    const bool hotkey = app.settings_hotkey_ok || app::is_test_mode(app.run_mode);
    const std::string way =
        hotkey ? settings::hotkey_label(app.settings.hotkey, german) : std::string(texts::lookup_text(german, "hint.tray"));
    return texts::fill_placeholder(texts::lookup_text(german, "hint.overlay"), way);
}

}  // namespace

HintTiming draw_overlay_hint(app::App& app, platform::Canvas& canvas, float width, platform::Color accent) {
    HintTiming timing;
    if (!app.overlay_active || !app.hint_since) return timing;
    const double d = app.frame_time - *app.hint_since;
    if (d > kShowSeconds + kFadeSeconds) {
        app.hint_since.reset();
        return timing;
    }
    float fade = 1.0f;
    if (d > kShowSeconds) {
        // At d = 5.4 this gives 1 - 0.4 / 0.8 = 0.5.
        fade = static_cast<float>(1.0 - (d - kShowSeconds) / kFadeSeconds);
        timing.animating = true;
    } else {
        // The bubble does not change until the fade begins, so one wake-up at that time is enough.
        timing.next_event = *app.hint_since + kShowSeconds;
    }
    // The floor of 60 takes over in windows narrower than 112 and keeps the wrap width positive.
    const render::MeasuredLines text = render::wrap_measured(app.fonts, hint_text(app), render::kSlotSemiBold,
                                                             render::kBubbleTextSize, std::max(width - 52.0f, 60.0f));
    render::draw_bubble(canvas, app.fonts, text, render::bubble_box(text, width, 10.0f, 8.0f, 14.0f), 0.92f, accent,
                        fade, 20.0f);
    app.probes.hint_drawn = true;
    timing.shown = true;
    return timing;
}

}  // namespace vc::overlay
