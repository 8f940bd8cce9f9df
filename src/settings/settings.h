#pragma once

#include "platform/os.h"
#include "settings/hotkey.h"
#include "settings/theme.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace vc::settings {

// The saved window position is "none" while both coordinates hold this value.
inline constexpr std::int32_t kNoWindowPosition = std::numeric_limits<std::int32_t>::min();

// Everything the program remembers between runs. The member order is the key order of the settings file.
// Copies are deep: every string, list and custom theme is owned by value.
struct Settings {
    std::string language = "en";
    std::string twitch_channel;
    std::string youtube_channel;
    std::string kick_channel;
    bool youtube_enabled = false;
    bool kick_enabled = false;
    bool auto_connect = true;
    std::int32_t win_x = kNoWindowPosition;
    std::int32_t win_y = kNoWindowPosition;
    std::int32_t win_w = 420;
    std::int32_t win_h = 640;
    bool click_through = false;  // kept in the file only
    Hotkey hotkey;
    bool obs_chroma = false;
    float font_size = 18.0f;
    bool fade_enabled = true;    // older name of hide_messages, read only when a file lacks hide_messages
    float fade_seconds = 30.0f;  // kept in the file only
    bool show_badges = true;
    bool show_platform = true;
    bool emotes_bttv = true;
    bool emotes_ffz = true;
    bool emotes_7tv = true;
    bool animate_emotes = true;
    std::uint64_t max_messages = 150;
    bool hide_bots = true;
    std::vector<std::string> bots = default_bots();
    bool hide_commands = true;
    std::vector<std::string> blocked_users;
    std::string theme = "VESKORA";
    std::vector<Theme> custom_themes;
    std::string last_seen_version;
    bool start_overlay = true;
    bool overlay_click_through = true;
    bool always_on_top = true;
    bool hide_messages = true;
    float hide_after = 8.0f;
    float hide_duration = 0.6f;
    Hotkey history_hotkey = Hotkey{true, true, false, false, "H"};
    bool game_tip_closed = false;
    bool auto_update = true;
    std::uint64_t last_update_check = 0;
    std::string skipped_version;
    std::uint64_t last_daily_check = 0;
    std::string seen_notice;
    std::string install_attempt;
    std::uint64_t crash_seen = 0;
    bool highlight_mentions = true;
    std::vector<std::string> highlight_words;
    std::string highlight_color = "#FFC83D";

    friend bool operator==(const Settings&, const Settings&) = default;

    // The 20 bot accounts hidden by default.
    static std::vector<std::string> default_bots();

    // Loads the settings file; never fails. A missing, unreadable or damaged file gives the defaults, keeping every
    // member that can still be read; so does anything at the path that is not a regular file (a folder, a pipe),
    // which is not even opened for reading. The result is sanitised. Nothing is written.
    static Settings load(const std::filesystem::path& path);

    // Brings every value into its valid range in place.
    void sanitize();

    // Writes the file through a temporary file beside it and a rename, so a failed save leaves the old file. When
    // something other than a regular file stands at the path, nothing is written and the save fails.
    std::expected<void, platform::IoError> save(const std::filesystem::path& path) const;
};

// The defaults, with the language taken from the user's UI language.
Settings default_settings();

// "de" for a German UI language id (any region), else "en".
std::string language_for_ui_language(std::uint16_t language_id);

// <roaming app data>/VESKORA Chat/settings.json
std::filesystem::path settings_path();

// The temporary file a save writes first: the settings path with the extension "json.tmp".
std::filesystem::path temporary_settings_path(const std::filesystem::path& path);

}  // namespace vc::settings
