/*
 * Registers the two global hotkeys with the backend in app.hotkeys and feeds the presses it
 * collects into the tray's input queue. The registered flags in the app record which ids are held,
 * so that release gives back only what take obtained; the ok flags keep the outcome of the last
 * registration.
 */
#include "win/hotkeys.h"

#include "panel/toast.h"
#include "settings/hotkey.h"
#include "texts/text_table.h"
#include "win/key_names.h"
#include "win/tray.h"

#include <string>

namespace vc::win {
namespace {

std::uint32_t modifiers(const settings::Hotkey& h) {
    // Set for every combination, even one without a modifier key.
    std::uint32_t m = platform::kModNoRepeat;
    if (h.alt) m |= platform::kModAlt;
    if (h.ctrl) m |= platform::kModControl;
    if (h.shift) m |= platform::kModShift;
    if (h.win) m |= platform::kModWin;
    return m;
}

void release(app::App& app, std::uint32_t id, bool& registered) {
    // The flag makes a second release do nothing. It is cleared below even when there is no
    // backend to call.
    if (!registered) return;
    if (app.hotkeys) app.hotkeys->unregister_hotkey(id);
    registered = false;
}

bool take(app::App& app, std::uint32_t id, const settings::Hotkey& h, bool& registered) {
    const std::uint32_t vk = vk_from_key_name(h.key);
    // The checks run left to right, so an unknown key name (code 0) or an absent backend counts as
    // a failure without a registration call.
    registered = vk != 0 && app.hotkeys && app.hotkeys->register_hotkey(id, modifiers(h), vk);
    return registered;
}

void failure_toast(app::App& app, const settings::Hotkey& h, bool german) {
    panel::set_toast(
        app, std::string(texts::lookup_text(german, "hotkey.failed")) + ": " + settings::hotkey_label(h, german));
}

}  // namespace

void register_hotkeys(app::App& app) {
    if (app::is_test_mode(app.run_mode)) return;
    const settings::Hotkey h1 = app.settings.hotkey;
    const settings::Hotkey h2 = app.settings.history_hotkey;
    const bool same = settings::same_hotkey(h1, h2);
    const bool german = app.settings.language == "de";
    // With no window to register on, both hotkeys are marked as failed, and the toast names the
    // settings hotkey only.
    if (app.tray_state == app::TrayState::NoMainWindow) {
        app.settings_hotkey_ok = app.history_hotkey_ok = false;
        failure_toast(app, h1, german);
        return;
    }

    release(app, kSettingsHotkeyId, app.settings_hotkey_registered);
    release(app, kHistoryHotkeyId, app.history_hotkey_registered);
    const bool ok1 = take(app, kSettingsHotkeyId, h1, app.settings_hotkey_registered);
    // For equal hotkeys take is not called at all, so the history flag stays false from the
    // release above and the history hotkey counts as not ok.
    const bool ok2 = !same && take(app, kHistoryHotkeyId, h2, app.history_hotkey_registered);
    app.settings_hotkey_ok = ok1;
    app.history_hotkey_ok = ok2;

    // One toast at most: a failed settings hotkey is reported even when the two are equal, and
    // that case comes before a failed history hotkey.
    if (!ok1) {
        failure_toast(app, h1, german);
    } else if (same) {
        panel::set_toast(app, std::string(texts::lookup_text(german, "hotkey.same")));
    } else if (!ok2) {
        failure_toast(app, h2, german);
    }
}

void poll_hotkeys(app::App& app) {
    if (!app.hotkeys) return;
    for (const std::uint32_t id : app.hotkeys->take_presses()) {
        // Takes the same way as the tray window's own input, so an id that tray_command does not
        // know is dropped there.
        queue_tray_input({platform::TrayInput::Kind::Hotkey, id});
    }
}

void release_hotkeys(app::App& app) {
    release(app, kSettingsHotkeyId, app.settings_hotkey_registered);
    release(app, kHistoryHotkeyId, app.history_hotkey_registered);
}

}  // namespace vc::win
