#pragma once

#include "app/drag_state.h"
#include "app/install_state.h"
#include "app/launch_options.h"
#include "app/ui_input.h"
#include "chat/drain_state.h"
#include "chat/emote_index.h"
#include "chat/image_cache.h"
#include "chat/message_list.h"
#include "net/channel.h"
#include "net/chat_records.h"
#include "net/emotes/list_fetch.h"
#include "net/source_endpoints.h"
#include "net/source_status.h"
#include "panel/about_state.h"
#include "panel/dialog.h"
#include "panel/panel_state.h"
#include "platform/canvas.h"
#include "platform/global_hotkeys.h"
#include "platform/shell.h"
#include "platform/tray.h"
#include "platform/window_services.h"
#include "render/font_set.h"
#include "selftest/probes.h"
#include "settings/settings.h"
#include "ui/logo.h"
#include "ui/ui_state.h"
#include "update/updater.h"
#include "update/whats_new.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

// The application state: owned by the UI thread, never shared with a worker.
namespace vc::app {

// The notification-area icon's state; NoMainWindow turns off every call that needs the main window.
enum class TrayState : std::uint8_t { NotAdded = 0, Added = 1, NoMainWindow = 2 };

// A short message bubble near the top of the window; any code raises it by setting a text and the frame time.
struct Toast {
    std::optional<std::string> text;  // absent: no toast
    double time = 0.0;
};

// The widths of the long and short version texts, measured again only when their size or the scale changes.
struct VersionWidthCache {
    bool valid = false;
    float size = 0.0f;
    float scale = 0.0f;
    float long_width = 0.0f;
    float short_width = 0.0f;
};

// What the last drawn frame showed, so that a later frame can tell whether it has anything new to draw.
struct DrawnFrame {
    platform::PixelSize size;
    float scale = 0.0f;
    bool minimised = false;
    platform::Vec2 pointer;
    std::bitset<platform::key_count> keys_held;
    std::bitset<platform::mouse_button_count> buttons_held;
    // It took input or ran a command. What the widgets changed while drawing (a panel closed, a page opened) only
    // shows in the next picture, so the next frame draws too.
    bool acted = false;
};

struct App {
    RunMode run_mode = RunMode::Normal;

    // Settings and their saving.
    settings::Settings settings;
    std::optional<std::filesystem::path> settings_path;  // absent in the test modes: nothing is ever saved
    bool settings_dirty = false;
    double dirty_since = 0.0;
    bool settings_existed = false;

    // Every text is measured and drawn through this table.
    render::FontSet fonts;

    // Window.
    std::optional<platform::NativeWindow> hwnd;  // the main window; absent when none was found
    TrayState tray_state = TrayState::NotAdded;
    bool shown = true;
    bool topmost_applied = false;
    bool settings_hotkey_ok = false;
    bool history_hotkey_ok = false;
    std::unique_ptr<platform::TrayHost> tray;          // the tray window; null when none was made
    std::unique_ptr<platform::GlobalHotkeys> hotkeys;  // on the tray window; null without one
    bool settings_hotkey_registered = false;
    bool history_hotkey_registered = false;
    std::optional<platform::MaterialId> material;

    // Timers and clocks, frame-clock seconds.
    double frame_time = 0.0;
    double next_update_check = 0.0;
    double last_topmost_check = 0.0;
    double history_time = 0.0;
    double next_timed_event = std::numeric_limits<double>::infinity();
    std::optional<DrawnFrame> last_drawn;  // absent until a frame drew
    std::uint64_t layout_generation = 1;
    float scale = 1.0f;
    std::uint64_t images_in_flight = 0;

    // Messages and emotes.
    chat::MessageList messages;
    chat::EmoteIndex emotes;
    float message_scroll = 0.0f;  // above 0 while the window-mode list is scrolled away from the newest line
    float max_message_scroll = 0.0f;
    std::uint64_t unseen = 0;     // messages added while scrolled away, announced by the pill

    // Mode flags.
    bool panel_open = false;
    bool overlay_active = false;
    bool hovered = false;
    bool animating = false;
    bool quit_requested = false;

    // Window modes.
    std::unique_ptr<platform::WindowServices> window_services;  // on the main window; null when there is none
    bool click_through_applied = false;
    std::optional<platform::PixelRect> restore_rect;  // the rectangle before a title-bar maximise, while maximised
    double last_title_press = -1.0;
    std::optional<double> hint_since;  // the overlay hint shows for a while after this

    // The settings panel's place and fields, and the widgets' memory of the panel and its dialogs.
    panel::PanelState panel;
    ui::UiState ui;
    std::deque<panel::Dialog> dialogs;  // modal, front first; only the front one is shown
    panel::AboutState about;
    std::optional<update::WhatsNew> whats_new;  // the card after an update; absent: none
    // The theme file dialog running on its own thread: its one answer, and whether it exports.
    std::optional<net::Channel<std::optional<std::filesystem::path>>::Receiver> theme_dialog_rx;
    bool theme_dialog_export = false;

    // Chrome.
    Toast toast;
    VersionWidthCache version_widths;
    ui::LogoCache logos;
    selftest::SelfTestProbes probes;

    // Pointer and drags.
    UiInput input;  // this frame's widget input, before masking
    DragState drag;
    platform::CursorShape cursor_shape = platform::CursorShape::Arrow;  // the shape last set on the shell

    // Workers and images.
    std::optional<net::Channel<net::ChatEvent>::Sender> event_tx;  // cloned for every worker; made at start-up
    std::optional<net::Channel<net::ChatEvent>::Receiver> event_rx;
    std::optional<net::Channel<std::string>::Sender> image_tx;  // image jobs; absent in the test modes
    chat::ImageCache images;
    std::uint64_t emotes_drawn = 0;    // this frame, by the message drawing
    std::uint64_t animated_drawn = 0;  // of those, the ones with more than one frame
    net::SourceStatus sources;  // per platform: last state, running thread's stop flag and generation
    // The platforms whose "connected" line was shown since their last connect.
    std::array<bool, net::kChatSourceCount> announced{};
    std::string running_twitch_channel;  // of the last Twitch connect
    net::SourceEndpoints source_endpoints;  // where new source threads connect
    net::emotes::EmoteEndpoints emote_endpoints;  // where the emote list fetchers ask
    // The connected channels' ids, once their services told them.
    std::string twitch_room_id;
    std::string kick_user_id;

    update::Updater updater;  // the update check and download, their channel and the offered release
    InstallState install;
    chat::DrainState drain;
};

// The settings-changed mark: the autosave runs 0.8 s after the first change that is not saved yet.
void mark_settings_changed(App& app);

// Every message is laid out again when next drawn: the layout generation moves on and the cached layouts go.
void relayout_all(App& app);

// Clears the mark and saves when the run has a settings file; success when there is none.
std::expected<void, platform::IoError> save_settings_if_path(App& app);

}  // namespace vc::app
