/*
 * Plays user input into the handlers within the same call; where a handler is empty, the input is
 * dropped. have_icon_ keeps the wish for an icon apart from icon_shown, so after a refused add
 * taskbar_recreated can still succeed, until remove_icon withdraws the wish.
 */
#include "platform/tray_recording.h"

namespace vc::platform {

bool RecordingTrayHost::add_icon(std::span<const std::uint8_t> png, std::string_view tip) {
    icon_bytes = png.size();
    tooltip = std::string(tip);
    have_icon_ = !png.empty();
    return have_icon_ && try_add();
}

bool RecordingTrayHost::try_add() {
    if (refuse_add) return false;
    icon_shown = true;
    return true;
}

void RecordingTrayHost::remove_icon() {
    have_icon_ = false;
    // An icon that was refused or is already gone does not count as a removal.
    if (!icon_shown) return;
    icon_shown = false;
    ++removals;
}

void RecordingTrayHost::left_click() {
    if (handlers_.input) handlers_.input({TrayInput::Kind::LeftClick, 0});
}

std::vector<TrayMenuItem> RecordingTrayHost::open_menu() const {
    return handlers_.menu ? handlers_.menu() : std::vector<TrayMenuItem>{};
}

void RecordingTrayHost::choose(std::uint32_t id) {
    if (id != 0 && handlers_.input) handlers_.input({TrayInput::Kind::MenuChoice, id});
}

void RecordingTrayHost::press_hotkey(std::uint32_t id) {
    if (handlers_.input) handlers_.input({TrayInput::Kind::Hotkey, id});
}

void RecordingTrayHost::taskbar_recreated() {
    if (have_icon_) try_add();
}

}  // namespace vc::platform
