#pragma once

#include "app/app.h"
#include "platform/window_services.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Another application that is always on top can put its windows over ours; the guard puts ours back on top when
// the application in the foreground did so.
namespace vc::app {

inline constexpr double kTopmostCheckSeconds = 0.25;
inline constexpr std::size_t kTopmostWalkLimit = 1000;  // a bound on the walk, not a count any desktop reaches

// Strict on all four sides: windows that merely touch do not overlap.
bool overlaps(const platform::PixelRect& a, const platform::PixelRect& b);

// Whether one of `above` (the windows over ours) belongs to the foreground process and not to ours, is visible and
// overlaps `ours`.
bool covered_by_foreground(std::span<const platform::StackedWindow> above, const platform::PixelRect& ours,
                           std::uint32_t foreground_process, std::uint32_t own_process);

// The frame's guard, normal mode while always on top: at most every kTopmostCheckSeconds, and only for a shown
// window that was put on top. Where the window services announce stacking news, only after news.
void topmost_guard(App& app);

// The frame-clock time of the guard's next look; infinity while it has no window to watch, or while no news waits
// where news is announced.
double next_topmost_check(const App& app);

}  // namespace vc::app
