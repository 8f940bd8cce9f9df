#include "app/topmost_guard.h"

#include "platform/os.h"

#include <algorithm>
#include <limits>

namespace vc::app {

bool overlaps(const platform::PixelRect& a, const platform::PixelRect& b) {
    const auto right = [](const platform::PixelRect& r) { return std::int64_t{r.x} + r.width; };
    const auto bottom = [](const platform::PixelRect& r) { return std::int64_t{r.y} + r.height; };
    return a.x < right(b) && b.x < right(a) && a.y < bottom(b) && b.y < bottom(a);
}

bool covered_by_foreground(std::span<const platform::StackedWindow> above, const platform::PixelRect& ours,
                           std::uint32_t foreground_process, std::uint32_t own_process) {
    return std::ranges::any_of(above, [&](const platform::StackedWindow& w) {
        return w.process == foreground_process && w.process != own_process && w.visible && overlaps(w.rect, ours);
    });
}

namespace {

platform::WindowServices* watched_window(const App& app) {
    if (!app.hwnd || !app.shown || !app.topmost_applied) return nullptr;
    return app.window_services.get();
}

}  // namespace

void topmost_guard(App& app) {
    if (app.frame_time - app.last_topmost_check < kTopmostCheckSeconds) return;
    platform::WindowServices* window = watched_window(app);
    // Where the window system announces restacks and focus changes, only a change is worth a look.
    if (window != nullptr && window->take_stacking_news() == false) return;
    app.last_topmost_check = app.frame_time;
    if (window == nullptr) return;
    const auto foreground = window->foreground_process();
    const std::uint32_t own = platform::process_id();
    // With our own window in front nothing can cover us, and the walk over the stack is spared.
    if (!foreground || *foreground == own) return;
    const platform::PixelRect ours = window->window_rect();
    if (covered_by_foreground(window->windows_above(kTopmostWalkLimit), ours, *foreground, own)) {
        window->put_back_on_top();
    }
}

double next_topmost_check(const App& app) {
    const platform::WindowServices* window = watched_window(app);
    // Without news waiting, the next change wakes the loop by itself.
    if (!app.settings.always_on_top || window == nullptr || window->stacking_news_waiting() == false) {
        return std::numeric_limits<double>::infinity();
    }
    return app.last_topmost_check + kTopmostCheckSeconds;
}

}  // namespace vc::app
