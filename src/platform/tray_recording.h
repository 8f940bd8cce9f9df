#pragma once

#include "platform/tray.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vc::platform {

// A tray host without a tray: it records what the program asked of it, and the user's clicks, menu choices and
// hotkey presses and a taskbar restart are played through it by calling the methods below. The Linux backend, and
// what tests drive on every target.
class RecordingTrayHost final : public TrayHost {
public:
    explicit RecordingTrayHost(TrayHandlers handlers) : handlers_(std::move(handlers)) {}

    bool add_icon(std::span<const std::uint8_t> png, std::string_view tooltip) override;
    void remove_icon() override;
    NativeWindow native() const override { return {}; }

    void left_click();
    // The menu as a right click would show it now.
    std::vector<TrayMenuItem> open_menu() const;
    // The item picked from the open menu; 0 dismisses it.
    void choose(std::uint32_t id);
    void press_hotkey(std::uint32_t id);
    // The taskbar came back: the icon is added again when one was given.
    void taskbar_recreated();

    bool refuse_add = false;     // the system refuses the icon while set
    bool icon_shown = false;     // in the notification area now
    std::string tooltip;         // of the last icon given
    std::size_t icon_bytes = 0;  // size of the last icon given
    std::uint32_t removals = 0;  // icons actually taken away

private:
    bool try_add();

    TrayHandlers handlers_;
    bool have_icon_ = false;
};

}  // namespace vc::platform
