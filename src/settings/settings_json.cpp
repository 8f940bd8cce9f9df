/*
 * Translates between Settings and JSON through one table that serves both directions, so a member
 * is saved and loaded under the same key. Loading runs settings_from_json on the parsed document,
 * and salvage runs it again after each member it tries. Saving turns the object into text with
 * settings_to_json_text; salvage parses that same text, made from the defaults, to learn which
 * keys exist.
 */
#include "settings/settings_json.h"

#include <array>

namespace vc::settings {
namespace {

using jsonio::field;

// A member without a row here is neither written nor read, and salvage finds no slot for it.
// Renaming a key loses the value users have stored unless the old name stays as a second name, as
// with auto_update; salvage maps that second name itself, so both places must agree. The row order
// is the member order of the file. The array size has to grow with each added row, or the
// initialiser does not compile.
const std::array<jsonio::Field<Settings>, 49> kFields{
    field<&Settings::language>("language"),
    field<&Settings::twitch_channel>("twitch_channel"),
    field<&Settings::youtube_channel>("youtube_channel"),
    field<&Settings::kick_channel>("kick_channel"),
    field<&Settings::youtube_enabled>("youtube_enabled"),
    field<&Settings::kick_enabled>("kick_enabled"),
    field<&Settings::auto_connect>("auto_connect"),
    field<&Settings::win_x>("win_x"),
    field<&Settings::win_y>("win_y"),
    field<&Settings::win_w>("win_w"),
    field<&Settings::win_h>("win_h"),
    field<&Settings::click_through>("click_through"),
    field<&Settings::hotkey>("hotkey"),
    field<&Settings::obs_chroma>("obs_chroma"),
    field<&Settings::font_size>("font_size"),
    field<&Settings::fade_enabled>("fade_enabled"),
    field<&Settings::fade_seconds>("fade_seconds"),
    field<&Settings::show_badges>("show_badges"),
    field<&Settings::show_platform>("show_platform"),
    field<&Settings::emotes_bttv>("emotes_bttv"),
    field<&Settings::emotes_ffz>("emotes_ffz"),
    field<&Settings::emotes_7tv>("emotes_7tv"),
    field<&Settings::animate_emotes>("animate_emotes"),
    field<&Settings::max_messages>("max_messages"),
    field<&Settings::hide_bots>("hide_bots"),
    field<&Settings::bots>("bots"),
    field<&Settings::hide_commands>("hide_commands"),
    field<&Settings::blocked_users>("blocked_users"),
    field<&Settings::theme>("theme"),
    field<&Settings::custom_themes>("custom_themes"),
    field<&Settings::last_seen_version>("last_seen_version"),
    field<&Settings::start_overlay>("start_overlay"),
    field<&Settings::overlay_click_through>("overlay_click_through"),
    field<&Settings::always_on_top>("always_on_top"),
    field<&Settings::hide_messages>("hide_messages"),
    field<&Settings::hide_after>("hide_after"),
    field<&Settings::hide_duration>("hide_duration"),
    field<&Settings::history_hotkey>("history_hotkey"),
    field<&Settings::game_tip_closed>("game_tip_closed"),
    field<&Settings::auto_update>("auto_update", "auto_update_check"),
    field<&Settings::last_update_check>("last_update_check"),
    field<&Settings::skipped_version>("skipped_version"),
    field<&Settings::last_daily_check>("last_daily_check"),
    field<&Settings::seen_notice>("seen_notice"),
    field<&Settings::install_attempt>("install_attempt"),
    field<&Settings::crash_seen>("crash_seen"),
    field<&Settings::highlight_mentions>("highlight_mentions"),
    field<&Settings::highlight_words>("highlight_words"),
    field<&Settings::highlight_color>("highlight_color"),
};

}  // namespace

std::expected<Settings, jsonio::ReadError> settings_from_json(const jsonio::Value& j) {
    // Only the form is checked here. Limits such as 10 to 48 for font_size are applied afterwards
    // by Settings::sanitize, so a result of this call can still be outside them.
    return jsonio::read_record<Settings>(j, default_settings(), kFields, "struct Settings");
}

// The text has to parse again: when it does not, salvage has no slots to fill and returns the
// defaults.
std::string settings_to_json_text(const Settings& settings) {
    jsonio::JsonWriter w;
    jsonio::write_record<Settings>(w, settings, kFields);
    return w.take();
}

}  // namespace vc::settings
