/*
 * Supplies the default values and the file paths for the settings. The defaults come from the
 * member initialisers, with only the language replaced.
 */
#include "settings/settings.h"

#include "platform/winsys.h"

namespace vc::settings {

std::vector<std::string> Settings::default_bots() {
    return {"nightbot",      "streamelements", "streamlabs",           "moobot",        "fossabot",
            "wizebot",       "soundalerts",    "sery_bot",             "botisimo",      "deepbot",
            "coebot",        "phantombot",     "kofistreambot",        "blerp",         "own3d",
            "pokemoncommunitygame", "commanderroot", "botrix", "botrixoficial", "kickbot"};
}

std::string language_for_ui_language(std::uint16_t language_id) {
    constexpr std::uint16_t kPrimaryMask = 0x3FF;
    constexpr std::uint16_t kGerman = 0x07;
    // The low ten bits hold the primary language, the upper six the region: 0x0407 and 0x0C07 both
    // mask to 0x07 and give "de", 0x0409 gives "en".
    return (language_id & kPrimaryMask) == kGerman ? "de" : "en";
}

Settings default_settings() {
    Settings s;
    s.language = language_for_ui_language(platform::user_ui_language());
    return s;
}

std::filesystem::path settings_path() { return platform::roaming_app_data_dir() / "VESKORA Chat" / "settings.json"; }

std::filesystem::path temporary_settings_path(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    // Only the last extension is swapped, so settings.json becomes settings.json.tmp in the same
    // folder.
    tmp.replace_extension("json.tmp");
    return tmp;
}

}  // namespace vc::settings
