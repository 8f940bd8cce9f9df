/*
 * Brings loaded settings into the ranges the rest of the program may rely on, changing bad values
 * in place instead of rejecting them. Numbers are clamped, while unreadable colours, languages and
 * keys are replaced by fixed values. The two hotkeys depend on each other, so the settings hotkey
 * is repaired before the history hotkey is compared with it.
 */
#include "chat/terms.h"
#include "settings/settings.h"
#include "texts/color.h"
#include "win/key_names.h"

#include <algorithm>

namespace vc::settings {
namespace {

constexpr std::size_t kMaxHighlightWords = 50;

std::vector<std::string> clean_highlight_words(const std::vector<std::string>& words) {
    std::vector<std::string> kept;
    for (const std::string& word : words) {
        // The limit counts kept terms, not input words, so empty and repeated entries do not use
        // up any of the 50 places.
        if (kept.size() == kMaxHighlightWords) break;
        std::string term = chat::normalize_term(word);
        // Compared after normalising, so two spellings that normalise to the same term are kept
        // once, at the place of the first.
        if (term.empty() || std::find(kept.begin(), kept.end(), term) != kept.end()) continue;
        kept.push_back(std::move(term));
    }
    return kept;
}

// Looks at the key name alone; the modifiers play no part. A virtual key code of 0 stands for a
// name that is not known.
bool key_is_known(const Hotkey& hotkey) { return win::vk_from_key_name(hotkey.key) != 0; }

// The history hotkey must differ from the settings hotkey; Ctrl+Shift+H there pushes it to Ctrl+Shift+J.
Hotkey history_hotkey_reset(const Hotkey& settings_hotkey) {
    const bool plain_ctrl_shift = settings_hotkey.ctrl && settings_hotkey.shift && !settings_hotkey.alt &&
                                  !settings_hotkey.win;
    // The key name may be stored in either case, so both spellings count as a clash. Ctrl+Shift+h
    // gives Ctrl+Shift+J, while Ctrl+Alt+H leaves Ctrl+Shift+H free.
    const bool takes_h = plain_ctrl_shift && (settings_hotkey.key == "h" || settings_hotkey.key == "H");
    return Hotkey{true, true, false, false, takes_h ? "J" : "H"};
}

}  // namespace

void Settings::sanitize() {
    font_size = std::clamp(font_size, 10.0f, 48.0f);
    fade_seconds = std::clamp(fade_seconds, 3.0f, 600.0f);
    // The explicit type is needed because the int limits and the unsigned 64-bit member would not
    // deduce to one type. 5 becomes 20 and 9000 becomes 500.
    max_messages = std::clamp<std::uint64_t>(max_messages, 20, 500);
    win_w = std::clamp(win_w, 200, 4000);
    // The colour is only tested: a readable one keeps its spelling, unlike theme colours, which
    // are rewritten in canonical form.
    if (!texts::parse_hex_color(highlight_color)) highlight_color = "#FFC83D";
    highlight_words = clean_highlight_words(highlight_words);
    win_h = std::clamp(win_h, 150, 4000);
    if (language != "de" && language != "en") language = "en";
    if (!key_is_known(hotkey)) hotkey = Hotkey{true, true, false, false, "V"};
    for (Theme& t : custom_themes) t = Theme::sanitize(std::move(t));
    hide_after = std::clamp(hide_after, 3.0f, 60.0f);
    hide_duration = std::clamp(hide_duration, 0.2f, 2.0f);
    // Must stay after the repair of hotkey above. An unknown settings key turns into Ctrl+Shift+V
    // there, and the comparison has to see that final value.
    if (!key_is_known(history_hotkey) || same_hotkey(history_hotkey, hotkey)) {
        history_hotkey = history_hotkey_reset(hotkey);
    }
}

}  // namespace vc::settings
