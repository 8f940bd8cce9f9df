#pragma once

#include "app/app.h"

// The screenshot mode's own start: the sample chat, the page asked for, and a clock of its own. The frame clock of
// a screenshot run starts at a fixed time and moves on by a fixed step each frame, so the same page, language and
// size give the same picture on every run and every machine, however fast the frames are drawn.
namespace vc::app {

inline constexpr double kScreenshotClockStart = 1.0;
inline constexpr double kScreenshotFrameSeconds = 1.0 / 60.0;

// Sets the clock to its start, adds the sample messages and sets up the named page.
void prepare_screenshot(App& app, const LaunchOptions& options);

}  // namespace vc::app
