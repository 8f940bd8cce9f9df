#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the settings panel keeps between frames: where it stands and what is being typed in its fields. Tab, page,
// view and scroll outlive a closed panel; opening it again returns the scroll to the top.
namespace vc::panel {

enum class PanelTab : std::uint8_t { Connection = 0, Chat = 1, Settings = 2 };

enum class SettingsPage : std::uint8_t { Overlay = 0, Design = 1, Filter = 2, Updates = 3, Help = 4, Donate = 5, Info = 6 };
inline constexpr std::uint8_t kSettingsPageCount = 7;

// A document shown in place of the updates or the info page.
enum class AboutView : std::uint8_t { None = 0, Changelog = 1, Licence = 2, Privacy = 3, Notices = 4 };

struct PanelState {
    PanelTab tab = PanelTab::Connection;
    SettingsPage page = SettingsPage::Overlay;
    AboutView about_view = AboutView::None;
    float scroll = 0.0f;          // 0..the largest scroll of the content
    float content_height = 0.0f;  // of the page drawn last, for the next frame's scroll limits
    std::optional<float> pending_scroll;  // asked for by the screenshot set-up, applied by the next frame
    float wheel_rest = 0.0f;  // wheel movement short of a whole notch, kept for the next frames

    // The channel fields hold what the user typed; they start as the saved channels.
    std::string twitch_input;
    std::string youtube_input;
    std::string kick_input;
    // The key fields of the two hotkey rows; they start as the saved keys.
    std::string settings_hotkey_key;
    std::string history_hotkey_key;

    // Theme editor: the name field's text and the `theme` setting it was last filled from, so that a name being
    // typed is kept until another theme is selected; and whether delete waits for its confirmation.
    std::string theme_name_edit;
    std::string theme_name_for;
    bool theme_delete_confirm = false;

    // The filter page's add rows: a highlight word (or several, comma-separated), a bot and a hidden user.
    std::string new_highlight_word;
    std::string new_bot;
    std::string new_user;
};

}  // namespace vc::panel
