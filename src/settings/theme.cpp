/*
 * Supplies the preset themes, finds the one the settings select and repairs themes that come from
 * outside. A theme is selected by name only, and presets are searched before custom themes in both
 * lookups, so current_theme and custom_theme_index agree on which theme is meant. Theme's in-class
 * member values act as the default throughout: for what a preset leaves unset, for a name nobody
 * bears and for values that cannot be repaired.
 */
#include "settings/theme.h"

#include "settings/settings.h"
#include "texts/color.h"
#include "texts/text_field.h"

#include <algorithm>
#include <cmath>

namespace vc::settings {
namespace {

// Sets the four values the presets built with it always choose; the other members keep Theme's own
// defaults, for example a radius of 6, until builtin_themes changes them.
Theme preset(std::string name, std::string msg_bg, float msg_bg_opacity, std::string accent) {
    Theme t;
    t.name = std::move(name);
    t.msg_bg = std::move(msg_bg);
    t.msg_bg_opacity = msg_bg_opacity;
    t.accent = std::move(accent);
    return t;
}

// Finiteness is tested first because std::clamp hands NaN back unchanged. Infinity takes the
// fallback too, not the nearer limit: an opacity of 1.7 becomes 1.0, but an infinite
// msg_bg_opacity becomes 0.72.
float clamp_finite(float value, float lo, float hi, float fallback) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

// Rewrites loosely spelled colours, so " ##07a0f8" becomes "#07A0F8". "#FFF" lacks six digits and
// takes the fallback.
void canonical_color(std::string& color, const std::string& fallback) {
    const auto rgb = texts::parse_hex_color(color);
    color = rgb ? texts::format_hex_color(*rgb) : fallback;
}

}  // namespace

// The preset names are stored in the `theme` setting, so renaming one makes settings that select
// it fall back to the default theme. The first entry is left untouched because it has to equal a
// default-constructed Theme.
std::vector<Theme> builtin_themes() {
    Theme veskora;

    Theme clean = preset("VESKORA Clean", "#08090B", 0.0f, "#07A0F8");
    clean.chat_font = FontChoice::SemiBold;
    clean.padding = 3.0f;
    clean.gap = 3.0f;
    clean.accent_bar = false;
    clean.text_shadow = true;

    Theme blue = preset("VESKORA Blau", "#07A0F8", 0.85f, "#FFFFFF");
    blue.name_color = NameColor::Text;
    blue.chat_font = FontChoice::SemiBold;

    Theme light = preset("Hell", "#FFFFFF", 0.92f, "#07A0F8");
    light.bg = "#F2F4F7";
    light.text = "#08090B";
    light.name_color = NameColor::Accent;

    Theme midnight = preset("Mitternacht", "#121A33", 0.8f, "#5B8CFF");
    midnight.bg = "#0B1020";
    midnight.text = "#E6ECFF";
    midnight.radius = 12.0f;
    midnight.accent_bar = false;

    return {veskora, clean, blue, light, midnight};
}

std::vector<Theme> all_themes(const std::vector<Theme>& custom_themes) {
    std::vector<Theme> themes = builtin_themes();
    themes.insert(themes.end(), custom_themes.begin(), custom_themes.end());
    return themes;
}

Theme current_theme(const Settings& settings) {
    // The temporary vector lives until the loop ends and belongs to this call alone, so the match
    // can be moved out without touching the settings.
    for (Theme& t : all_themes(settings.custom_themes)) {
        if (t.name == settings.theme) return std::move(t);
    }
    return Theme{};
}

std::optional<std::size_t> custom_theme_index(const Settings& settings) {
    // Without this check a custom theme named like a preset would get an index although
    // current_theme returns the preset.
    for (const Theme& t : builtin_themes()) {
        if (t.name == settings.theme) return std::nullopt;
    }
    const auto& custom = settings.custom_themes;
    for (std::size_t i = 0; i < custom.size(); ++i) {
        // With duplicate names the first one wins, as in current_theme. The index holds only while
        // custom_themes keeps its order.
        if (custom[i].name == settings.theme) return i;
    }
    return std::nullopt;
}

// A second pass changes nothing, because the defaults lie inside the ranges and their colours are
// already canonical. Names are not made unique here; unique_theme_name does that.
Theme Theme::sanitize(Theme theme) {
    const Theme def;
    theme.bg_opacity = clamp_finite(theme.bg_opacity, 0.0f, 1.0f, def.bg_opacity);
    theme.msg_bg_opacity = clamp_finite(theme.msg_bg_opacity, 0.0f, 1.0f, def.msg_bg_opacity);
    theme.line_spacing = clamp_finite(theme.line_spacing, 1.0f, 2.0f, def.line_spacing);
    theme.padding = clamp_finite(theme.padding, 0.0f, 20.0f, def.padding);
    theme.gap = clamp_finite(theme.gap, 0.0f, 20.0f, def.gap);
    theme.radius = clamp_finite(theme.radius, 0.0f, 16.0f, def.radius);
    canonical_color(theme.bg, def.bg);
    canonical_color(theme.msg_bg, def.msg_bg);
    canonical_color(theme.accent, def.accent);
    canonical_color(theme.text, def.text);
    canonical_color(theme.name_custom, def.name_custom);
    theme.name = texts::sanitize_text_field(theme.name);
    // Tested after cleaning, since a name made only of spaces or control characters becomes empty
    // there.
    if (theme.name.empty()) theme.name = "Theme";
    return theme;
}

}  // namespace vc::settings
