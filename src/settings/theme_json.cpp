/*
 * Maps Theme and its two enums to JSON, for custom themes in the settings as well as for theme
 * files. One field table drives reading and writing, and enums travel as variant names, not
 * numbers. Reading fails as a whole on a wrong type or an unknown variant name, but it does not
 * check number ranges or colours; Theme::sanitize does that afterwards.
 */
#include "settings/theme.h"

#include <array>
#include <utility>

namespace vc::settings {
namespace {

// The keys are part of both the settings file and the theme file, so a renamed key no longer
// matches files already written. The five colour keys are repeated in kColorKeys of the theme file
// code and must be spelled alike.
const std::array<jsonio::Field<Theme>, 18> kFields{
    jsonio::field<&Theme::name>("name"),
    jsonio::field<&Theme::bg>("bg"),
    jsonio::field<&Theme::bg_opacity>("bg_opacity"),
    jsonio::field<&Theme::msg_bg>("msg_bg"),
    jsonio::field<&Theme::msg_bg_opacity>("msg_bg_opacity"),
    jsonio::field<&Theme::accent>("accent"),
    jsonio::field<&Theme::text>("text"),
    jsonio::field<&Theme::name_color>("name_color"),
    jsonio::field<&Theme::chat_font>("chat_font"),
    jsonio::field<&Theme::title_font>("title_font"),
    jsonio::field<&Theme::line_spacing>("line_spacing"),
    jsonio::field<&Theme::padding>("padding"),
    jsonio::field<&Theme::gap>("gap"),
    jsonio::field<&Theme::radius>("radius"),
    jsonio::field<&Theme::accent_bar>("accent_bar"),
    jsonio::field<&Theme::text_shadow>("text_shadow"),
    jsonio::field<&Theme::text_outline>("text_outline"),
    jsonio::field<&Theme::name_custom>("name_custom"),
};

// Variant names as written in files, indexed by the enum value.
constexpr std::array<std::string_view, 4> kNameColorNames{"Platform", "Accent", "Text", "Custom"};
// The order has to follow FontChoice, as the position is cast to the enum: "BlackItalic" is found
// at 3 and becomes FontChoice::BlackItalic. A new variant belongs at the same position in both.
constexpr std::array<std::string_view, 5> kFontChoiceNames{"Regular", "SemiBold", "Bold", "BlackItalic", "System"};

// Only an exactly spelled variant name is accepted.
template <class Enum, std::size_t N>
bool read_variant(const jsonio::Value& j, Enum& out, const std::array<std::string_view, N>& names) {
    const std::string* text = j.get_if<std::string>();
    // Numbers are refused too, so a stored 1 does not stand for SemiBold.
    if (text == nullptr) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == *text) {
            // The cast yields a declared variant as long as the name list is no longer than the
            // enum. When nothing matches, out keeps its old value.
            out = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

std::expected<Theme, jsonio::ReadError> theme_from_json(const jsonio::Value& j) {
    // Missing members come from Theme{}, so a theme without a name reads as one that bears the
    // default theme's name.
    return jsonio::read_record<Theme>(j, Theme{}, kFields, "struct Theme");
}

void theme_to_json(jsonio::JsonWriter& w, const Theme& theme) { jsonio::write_record<Theme>(w, theme, kFields); }

// Reads into a separate theme first, so out stays whole when a member halfway through does not
// fit.
bool read_value(const jsonio::Value& j, Theme& out) {
    auto theme = theme_from_json(j);
    if (!theme) return false;
    out = std::move(*theme);
    return true;
}

bool read_value(const jsonio::Value& j, NameColor& out) { return read_variant(j, out, kNameColorNames); }
bool read_value(const jsonio::Value& j, FontChoice& out) { return read_variant(j, out, kFontChoiceNames); }

void write_value(jsonio::JsonWriter& w, const Theme& theme) { theme_to_json(w, theme); }

void write_value(jsonio::JsonWriter& w, NameColor value) {
    // The value indexes the names without a bounds check and must therefore be one of the declared
    // variants.
    w.value(kNameColorNames[static_cast<std::size_t>(value)]);
}

void write_value(jsonio::JsonWriter& w, FontChoice value) {
    // Needs a declared variant as well; System, with value 4, uses the last of the five names.
    w.value(kFontChoiceNames[static_cast<std::size_t>(value)]);
}

}  // namespace vc::settings
