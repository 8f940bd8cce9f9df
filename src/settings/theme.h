#pragma once

#include "json/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vc::settings {

struct Settings;

// How sender names are coloured.
enum class NameColor : std::uint8_t { Platform = 0, Accent = 1, Text = 2, Custom = 3 };

// A font of the chat or the title; the values are the first slots of the font table.
enum class FontChoice : std::uint8_t { Regular = 0, SemiBold = 1, Bold = 2, BlackItalic = 3, System = 4 };

// A named look of the chat. Colours are "#RRGGBB" strings, parsed where they are drawn. A default-constructed
// Theme is the default theme, which equals the first preset.
struct Theme {
    std::string name = "VESKORA";
    std::string bg = "#08090B";
    float bg_opacity = 0.0f;
    std::string msg_bg = "#08090B";
    float msg_bg_opacity = 0.72f;
    std::string accent = "#07A0F8";
    std::string text = "#FFFFFF";
    NameColor name_color = NameColor::Platform;
    FontChoice chat_font = FontChoice::Regular;
    FontChoice title_font = FontChoice::BlackItalic;
    float line_spacing = 1.35f;
    float padding = 8.0f;
    float gap = 5.0f;
    float radius = 6.0f;
    bool accent_bar = true;
    bool text_shadow = false;
    bool text_outline = false;
    std::string name_custom = "#07A0F8";

    friend bool operator==(const Theme&, const Theme&) = default;

    // Brings a theme from outside (settings file, theme file) into range: numbers clamped (non-finite ones take
    // the default theme's value), colours in canonical form or the default's, the name cleaned or "Theme".
    static Theme sanitize(Theme theme);
};

// The five presets in their fixed order, built afresh on each call.
std::vector<Theme> builtin_themes();

// The presets followed by copies of the custom themes.
std::vector<Theme> all_themes(const std::vector<Theme>& custom_themes);

// The theme the `theme` setting selects (presets first, byte-exact name), or the default theme.
Theme current_theme(const Settings& settings);

// Index of the selected custom theme; none when a preset bears the selected name or no custom theme does.
std::optional<std::size_t> custom_theme_index(const Settings& settings);

std::expected<Theme, jsonio::ReadError> theme_from_json(const jsonio::Value& j);
void theme_to_json(jsonio::JsonWriter& w, const Theme& theme);

bool read_value(const jsonio::Value& j, Theme& out);
bool read_value(const jsonio::Value& j, NameColor& out);
bool read_value(const jsonio::Value& j, FontChoice& out);
void write_value(jsonio::JsonWriter& w, const Theme& theme);
void write_value(jsonio::JsonWriter& w, NameColor value);
void write_value(jsonio::JsonWriter& w, FontChoice value);

}  // namespace vc::settings
