/*
 * Keeps a single toast in the app state, stamped with the frame time; drawing works out its age,
 * fades it and clears the text after expiry.
 */
#include "panel/toast.h"

#include "render/bubble.h"

#include <algorithm>
#include <utility>

namespace vc::panel {

namespace {

constexpr double kFadeFrom = 2.3;

}  // namespace

void set_toast(app::App& app, std::string text) {
    app.toast.text = std::move(text);
    app.toast.time = app.frame_time;
}

void draw_toast(app::App& app, platform::Canvas& canvas, float width, platform::Color accent, float y) {
    if (!app.toast.text) return;
    const double age = app.frame_time - app.toast.time;
    if (age > kToastSeconds) {
        app.toast.text.reset();
        return;
    }
    // The factor 2 spreads the fade over the half second up to kToastSeconds: age 2.55 gives 1 -
    // 0.25 * 2 = 0.5.
    const float alpha = age > kFadeFrom ? static_cast<float>(1.0 - (age - kFadeFrom) * 2.0) : 1.0f;
    const render::MeasuredLines text = render::wrap_measured(app.fonts, *app.toast.text, render::kSlotSemiBold,
                                                             render::kBubbleTextSize, std::max(width - 40.0f, 60.0f));
    render::draw_bubble(canvas, app.fonts, text, render::bubble_box(text, width, y, 4.0f, 12.0f), 0.94f, accent, alpha,
                        19.0f);
}

}  // namespace vc::panel
