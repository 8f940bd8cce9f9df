#pragma once

#include "app/app.h"
#include "platform/global_hotkeys.h"
#include "platform/tray.h"
#include "win/command_queue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The program's side of the tray window: what its inputs mean, the menu it shows, and adding and removing it.
namespace vc::win {

inline constexpr std::uint32_t kSettingsHotkeyId = 22085;  // 0x5645
inline constexpr std::uint32_t kHistoryHotkeyId = 22086;   // 0x5646

// Menu item ids; the gaps are the separators' places.
inline constexpr std::uint32_t kMenuOverlay = 1;
inline constexpr std::uint32_t kMenuSettings = 3;
inline constexpr std::uint32_t kMenuQuit = 4;
inline constexpr std::uint32_t kMenuSupport = 6;
inline constexpr std::uint32_t kMenuDonate = 7;

// The command an input of the tray window stands for; none for an id nobody registered or put in the menu.
std::optional<AppCommand> tray_command(platform::TrayInput input);

// Queues the input's command for the next frame. The tray window's input handler.
void queue_tray_input(platform::TrayInput input);

// The menu with the labels of the last update_tray_labels (empty labels before the first). The tray window's menu
// handler; safe from any thread.
std::vector<platform::TrayMenuItem> tray_menu();

// Relabels the menu in the current language, naming what the overlay entry will do now. Nothing without a main
// window.
void update_tray_labels(const app::App& app);

// How the tray window and the hotkeys on it are made; tests put recording ones in.
struct TrayBackends {
    std::function<std::unique_ptr<platform::TrayHost>(platform::TrayHandlers)> tray = platform::make_tray_host;
    std::function<std::unique_ptr<platform::GlobalHotkeys>(platform::NativeWindow)> hotkeys =
        platform::make_global_hotkeys;
};

// Start-up, with a main window only: the tray window with the hotkeys on it, then the icon, which sets
// `tray_state` to Added when the system took it. Failures leave the program running without them.
void add_tray(app::App& app, const TrayBackends& backends = {});

// Shutdown: the icon goes whenever one was added, also by a re-add after a taskbar restart.
void remove_tray(app::App& app);

}  // namespace vc::win
