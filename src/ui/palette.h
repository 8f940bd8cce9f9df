#pragma once

#include "platform/canvas.h"
#include "render/colour.h"

// The settings panel's colours, shared by every widget and the pages around them.
namespace vc::ui {

inline constexpr platform::Color FIELD{0.105f, 0.115f, 0.14f, 1.0f};
inline constexpr platform::Color LINE{0.16f, 0.17f, 0.20f, 1.0f};
inline constexpr platform::Color HOVER{0.16f, 0.17f, 0.21f, 1.0f};
inline constexpr platform::Color HOVER_LINE{0.25f, 0.27f, 0.32f, 1.0f};
inline constexpr platform::Color MUTED{0.55f, 0.57f, 0.62f, 1.0f};
inline constexpr platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Color DARK{8.0f / 255.0f, 9.0f / 255.0f, 11.0f / 255.0f, 1.0f};
inline constexpr platform::Color PANEL_BG{0.075f, 0.082f, 0.10f, 1.0f};

// Dark text on a light accent, white on a dark one.
constexpr platform::Color label_on(platform::Color accent) {
    return render::luminance(accent) > 0.6f ? DARK : WHITE;
}

}  // namespace vc::ui
