#pragma once

#include "platform/canvas.h"

namespace vc::panel {

// The accent of the panel and of everything drawn over it, #07A0F8.
inline constexpr platform::Color kPanelAccent{7.0f / 255.0f, 160.0f / 255.0f, 248.0f / 255.0f, 1.0f};

}  // namespace vc::panel
