/*
 * Connects the tray window to the application: its inputs become queued commands, and its menu is
 * built from labels that the UI thread prepares. add_tray hands queue_tray_input and tray_menu to
 * the window as handlers. They touch only the command queue and the label store, each behind its
 * own lock, and never the app itself. update_tray_labels has to run again after a change of
 * language or overlay state for the menu to show it.
 */
#include "win/tray.h"

#include "icon/icon.h"
#include "texts/text_table.h"

#include <mutex>
#include <utility>

namespace vc::win {
namespace {

constexpr std::string_view kTooltip = "VESKORA Chat";
constexpr std::uint8_t kIconEdge = 32;

// Overlay entry, settings, help and support, support the maker, quit.
using Labels = std::array<std::string, 5>;

// The tray window reads the labels while the UI thread may replace them; the lock covers the copy only.
struct LabelStore {
    std::mutex mutex;
    Labels labels;
};
LabelStore& label_store() {
    static LabelStore instance;
    return instance;
}

}  // namespace

std::optional<AppCommand> tray_command(platform::TrayInput input) {
    using Kind = platform::TrayInput::Kind;
    switch (input.kind) {
        case Kind::Hotkey:
            if (input.id == kSettingsHotkeyId) return AppCommand::SettingsHotkey;
            if (input.id == kHistoryHotkeyId) return AppCommand::HistoryHotkey;
            // Unknown ids yield no command, and queue_tray_input then pushes nothing.
            return std::nullopt;
        case Kind::LeftClick:
            return AppCommand::TrayClick;
        case Kind::MenuChoice:
            switch (input.id) {
                case kMenuOverlay:
                    return AppCommand::TrayOverlayToggle;
                case kMenuSettings:
                    return AppCommand::TraySettings;
                case kMenuSupport:
                    return AppCommand::TraySupport;
                case kMenuDonate:
                    return AppCommand::TrayDonate;
                case kMenuQuit:
                    return AppCommand::TrayQuit;
                default:
                    return std::nullopt;
            }
    }
    // Reached only for a kind that the switch does not list.
    return std::nullopt;
}

void queue_tray_input(platform::TrayInput input) {
    if (const auto command = tray_command(input)) push_command(*command);
}

std::vector<platform::TrayMenuItem> tray_menu() {
    // The labels are copied under the lock and the menu is built from the copy afterwards. Moving
    // strings out of the copy leaves the store whole for the next time the menu opens.
    Labels labels;
    {
        LabelStore& store = label_store();
        const std::lock_guard lock(store.mutex);
        labels = store.labels;
    }
    // The positions must match the order in which update_tray_labels fills the array: overlay,
    // settings, support, donate, quit. The entries with id 0 and no label are the separators, and
    // tray_command has no command for that id.
    return {{kMenuOverlay, std::move(labels[0])}, {kMenuSettings, std::move(labels[1])}, {0, {}},
            {kMenuSupport, std::move(labels[2])}, {kMenuDonate, std::move(labels[3])},   {0, {}},
            {kMenuQuit, std::move(labels[4])}};
}

void update_tray_labels(const app::App& app) {
    if (app.tray_state == app::TrayState::NoMainWindow) return;
    const bool german = app.settings.language == "de";
    const auto text = [german](std::string_view key) { return std::string(texts::lookup_text(german, key)); };
    Labels labels{text(app.overlay_active ? "tray.overlay.stop" : "tray.overlay.start"), text("tray.settings"),
                  text("tray.support"), text("tray.donate"), text("tray.quit")};
    LabelStore& store = label_store();
    const std::lock_guard lock(store.mutex);
    // The new texts are looked up before the lock is taken. After the swap the old strings sit in
    // the local array, which is destroyed after the lock is released, so the tray window waits for
    // the swap alone.
    store.labels.swap(labels);
}

void add_tray(app::App& app, const TrayBackends& backends) {
    if (app.tray_state == app::TrayState::NoMainWindow) return;
    app.tray = backends.tray(platform::TrayHandlers{queue_tray_input, tray_menu});
    if (!app.tray) return;
    // Needs the tray window's native handle, so it can only follow the creation of the window. If
    // that failed, app.hotkeys is left as it was.
    app.hotkeys = backends.hotkeys(app.tray->native());
    const std::vector<std::uint8_t> png = icon::icon_png(kIconEdge);
    // When the icon is refused, the tray window and the hotkeys stay in place; only the state
    // tells the difference.
    app.tray_state = app.tray->add_icon(png, kTooltip) ? app::TrayState::Added : app::TrayState::NotAdded;
}

void remove_tray(app::App& app) {
    if (!app.tray) return;
    // Called whatever tray_state says. The tray object itself stays in the app; only its icon
    // goes.
    app.tray->remove_icon();
    app.tray_state = app::TrayState::NotAdded;
}

}  // namespace vc::win
