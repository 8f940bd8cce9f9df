#pragma once

#include "platform/shell.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The window's small and big icons, made from the configured RGBA pictures.
namespace vc::platform::win {

// The picture whose edge is nearest to `edge`, the larger one on a tie (shrinking looks better than growing); icons
// whose byte count does not match their edge are left out. Nothing when no icon is usable.
std::optional<std::size_t> closest_icon(const std::vector<WindowIcon>& icons, std::uint32_t edge);

// Owns the two icons for as long as the window shows them: destroy the window first.
class WindowIcons {
public:
    explicit WindowIcons(const std::vector<WindowIcon>& icons);
    ~WindowIcons();
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;

    // WM_SETICON with the small and the big icon; the window keeps none of its own.
    void attach(HWND window) const;

private:
    HICON small_ = nullptr;
    HICON big_ = nullptr;
};

}  // namespace vc::platform::win
