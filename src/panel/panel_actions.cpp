/*
 * Carries out what the drawn panel asked for. Page flags cause the messages to be laid out,
 * filtered or highlighted anew, while each pushed action goes through run_action to a handler here
 * or in another module. All handlers work on the one shared App and see what earlier actions of
 * the same frame left there. Handlers here that edit the settings directly also mark them changed.
 */
#include "panel/panel_actions.h"

#include "app/connections.h"
#include "app/theme_actions.h"
#include "app/window_drag.h"
#include "app/window_modes.h"
#include "chat/message_list.h"
#include "panel/update_actions.h"
#include "panel/toast.h"
#include "settings/theme_file.h"
#include "texts/text_field.h"
#include "texts/text_table.h"
#include "unicode/case.h"
#include "unicode/white_space.h"
#include "win/hotkeys.h"
#include "win/key_names.h"
#include "win/shell_actions.h"
#include "win/tray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vc::panel {
namespace {

using settings::Theme;

bool german(const app::App& app) { return app.settings.language == "de"; }

// Converts to 32 bits without overflow: the negated test sends NaN to the minimum as well, and
// values in range lose their fraction toward zero, so 630.7 gives 630.
std::int32_t saturate(double v) {
    if (!(v > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (v >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

void apply_hotkey(app::App& app, HotkeyRow row) {
    const bool history = row == HotkeyRow::History;
    std::string& buffer = history ? app.panel.history_hotkey_key : app.panel.settings_hotkey_key;
    settings::Hotkey& hotkey = history ? app.settings.history_hotkey : app.settings.hotkey;
    const std::string key = unicode::to_upper(unicode::trim(buffer));
    // An unknown key name leaves both the buffer and the stored key alone, so the text can be
    // corrected while the old key stays in the settings. A known one is written back trimmed and
    // in upper case: " f5 " becomes "F5".
    if (win::vk_from_key_name(key) != 0) {
        buffer = key;
        hotkey.key = key;
    }
    // Runs even for a rejected key, because the modifiers may have changed in the settings
    // already. It must come before the test below, which reads the state it leaves.
    win::register_hotkeys(app);
    if (history ? app.history_hotkey_ok : app.settings_hotkey_ok) {
        set_toast(app, std::string(texts::lookup_text(german(app), "hotkey.ok")) + ": " +
                           settings::hotkey_label(hotkey, german(app)));
    }
    app::mark_settings_changed(app);
}

// To the right of the work area, centred in its height, at the default size.
void reset_window(app::App& app) {
    if (!app.hwnd || !app.window_services) return;
    platform::WindowServices& window = *app.window_services;
    // Without a work area, 1280 by 720 is assumed. At scale 1 that gives a 420 by 640 window at x
    // = 1280 - 420 - 24 = 836 and y = (720 - 640) / 2 = 40. At scale 1.5 the height is 960, and
    // the max with 0 keeps the top at the work area's edge.
    const platform::PixelRect work = window.desktop_work_area().value_or(platform::PixelRect{0, 0, 1280, 720});
    const std::int32_t w = saturate(420.0 * app.scale);
    const std::int32_t h = saturate(640.0 * app.scale);
    const std::int64_t right = std::int64_t{work.x} + work.width;
    const std::int64_t x = right - w - 24;
    const std::int64_t y = std::int64_t{work.y} + std::max<std::int64_t>(std::int64_t{work.height} - h, 0) / 2;
    window.set_window_rect({saturate(static_cast<double>(x)), saturate(static_cast<double>(y)), w, h});
    // The rectangle is read back below, so the settings hold what the window really got; test runs
    // and minimised windows store nothing.
    if (app::is_test_mode(app.run_mode) || window.minimised()) return;
    const platform::PixelRect now = window.window_rect();
    if (!app::storable_rect(now)) return;
    app.settings.win_x = now.x;
    app.settings.win_y = now.y;
    app.settings.win_w = now.width;
    app.settings.win_h = now.height;
    app::mark_settings_changed(app);
}

void new_theme(app::App& app) {
    Theme theme;
    theme.name = settings::unique_theme_name(app.settings.custom_themes, german(app) ? "Mein Theme" : "My theme");
    app::add_custom_theme(app, std::move(theme));
}

// Refused when empty or when another theme has the name already, whatever its ASCII letter case; the selected
// theme itself may change the case of its own name.
void rename_theme(app::App& app) {
    const auto index = settings::custom_theme_index(app.settings);
    if (!index) return;
    const std::string name = texts::sanitize_text_field(app.panel.theme_name_edit);
    const std::string& current = app.settings.theme;
    const std::vector<Theme> themes = settings::all_themes(app.settings.custom_themes);
    // With "Neon" selected, "neon" is accepted, but "dark" is refused if a theme called "Dark"
    // exists.
    const bool taken = std::ranges::any_of(themes, [&](const Theme& theme) {
        return theme.name != current && unicode::equal_ignoring_ascii_case(theme.name, name);
    });
    if (name.empty() || taken) {
        set_toast(app, std::string(texts::lookup_text(german(app), "theme.err.name")));
        return;
    }
    // List entry and selection change together, as the selection refers to its theme by name.
    app.settings.custom_themes[*index].name = name;
    app.settings.theme = name;
    app::refresh_theme_name(app);
    app::mark_settings_changed(app);
}

void reset_theme(app::App& app) {
    const auto index = settings::custom_theme_index(app.settings);
    if (!index) return;
    Theme& theme = app.settings.custom_themes[*index];
    Theme fresh;
    // The name is kept so that the selection still matches; everything else returns to the
    // defaults of Theme.
    fresh.name = theme.name;
    theme = std::move(fresh);
    app::relayout_all(app);
    app::mark_settings_changed(app);
}

// The first press arms the button, the second deletes.
void delete_theme(app::App& app) {
    if (!settings::custom_theme_index(app.settings)) return;
    if (!app.panel.theme_delete_confirm) {
        app.panel.theme_delete_confirm = true;
        return;
    }
    const std::string name = app.settings.theme;
    std::erase_if(app.settings.custom_themes, [&](const Theme& theme) { return theme.name == name; });
    // The selected theme is gone, so the selection falls back to the name of a default-built
    // Theme.
    app.settings.theme = Theme{}.name;
    app::refresh_theme_name(app);
    app::relayout_all(app);
    app::mark_settings_changed(app);
}

void open_link(app::App& app, const PanelAction& action) {
    if (action.url) {
        win::open_url(app::is_test_mode(app.run_mode), *action.url);
        return;
    }
    app.panel.about_view = action.view;
    // A view shown in the panel starts at its top rather than at the old scroll offset.
    app.panel.scroll = 0.0f;
}

void run_action(app::App& app, const PanelAction& action, const platform::FileDialogRunner& file_dialogs) {
    using enum PanelActionKind;
    switch (action.kind) {
    case ConnectTwitch: app::connect_twitch(app); break;
    case DisconnectTwitch: app::disconnect_twitch(app); break;
    case ConnectYouTube: app::connect_youtube(app); break;
    case ConnectKick: app::connect_kick(app); break;
    case ApplyHotkey: apply_hotkey(app, action.row); break;
    case ApplyWindowStyles:
        app::apply_window_styles(app);
        // The toggles that push this raise no flag, so the change is marked here.
        app::mark_settings_changed(app);
        break;
    case ResetWindow: reset_window(app); break;
    case NewTheme: new_theme(app); break;
    case DuplicateTheme: app::duplicate_theme(app); break;
    case RenameTheme: rename_theme(app); break;
    case ResetTheme: reset_theme(app); break;
    case DeleteTheme: delete_theme(app); break;
    case ImportTheme: app::start_theme_dialog(app, false, file_dialogs); break;
    case ExportTheme: app::start_theme_dialog(app, true, file_dialogs); break;
    case LanguageChanged:
        win::update_tray_labels(app);
        app::mark_settings_changed(app);
        break;
    case StartOverlay: app::apply_connections(app); break;
    case CheckUpdates:
    case InstallUpdate:
    case LaterUpdate:
    case ShowUpdate:
    case SkipVersion: run_update_action(app, action.kind); break;
    case OpenLink: open_link(app, action); break;
    }
}

}  // namespace

void apply_page_flags(app::App& app, const PageFlags& flags) {
    if (flags.layout) app::relayout_all(app);
    if (flags.filter) {
        const settings::Settings rules = app.settings;
        // Drops each message for which filter_reason gives a reason under the current rules.
        app.messages.retain([&](const net::ChatMessage& message) { return !chat::filter_reason(message, rules); });
    }
    if (flags.highlight) {
        const settings::Settings rules = app.settings;
        app.messages.rehighlight(rules);
        app::relayout_all(app);
    }
    if (flags.any()) app::mark_settings_changed(app);
}

void run_panel_actions(app::App& app, const PanelActions& actions, const platform::FileDialogRunner& file_dialogs) {
    for (const PanelAction& action : actions) run_action(app, action, file_dialogs);
}

}  // namespace vc::panel
