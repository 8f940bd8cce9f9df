/*
 * Writes and reads theme files and finds names for exported and added themes. A picked file goes
 * from load_theme_file through theme_from_file_bytes, which checks the marker, then the colours,
 * then the whole record, and stops at the first failure with a text key for the user. The
 * resulting theme still needs Theme::sanitize. Names are compared without ASCII case here, which
 * is stricter than the exact match that selects a theme.
 */
#include "settings/theme_file.h"

#include "json/document.h"
#include "platform/os.h"
#include "texts/color.h"
#include "texts/text_field.h"
#include "unicode/case.h"
#include "unicode/utf8.h"
#include "unicode/white_space.h"

#include <array>

namespace vc::settings {
namespace {

// These keys must match rows of the text table, as lookup_text shows "?" for a key it does not
// find. They view string literals and can therefore be returned as errors without owning storage.
constexpr std::string_view kInvalid = "theme.err.invalid";
constexpr std::string_view kColor = "theme.err.color";
constexpr std::string_view kLarge = "theme.err.large";

const std::array<jsonio::Field<ThemeFile>, 3> kFields{
    jsonio::field<&ThemeFile::format>("format"),
    jsonio::field<&ThemeFile::version>("version"),
    jsonio::field<&ThemeFile::theme>("theme"),
};

// Holds every colour member of Theme, spelled as in the theme's field table. A colour left out
// would lose its own error message, and a bad value would only be replaced later by
// Theme::sanitize.
constexpr std::array<std::string_view, 5> kColorKeys{"bg", "msg_bg", "accent", "text", "name_custom"};

bool refused_in_file_names(char32_t cp) {
    constexpr std::u32string_view reserved = U"<>:\"/\\|?*";
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || reserved.find(cp) != std::u32string_view::npos;
}

}  // namespace

// The theme is written as it stands. A colour that parse_hex_color cannot read would make
// theme_from_file_bytes refuse the file later, so the colours should be valid before the call.
std::string write_theme_file(const Theme& theme) {
    jsonio::JsonWriter w;
    jsonio::write_record<ThemeFile>(w, ThemeFile{std::string(kThemeFileFormat), 1, theme}, kFields);
    return w.take();
}

std::expected<ThemeFile, jsonio::ReadError> read_theme_file(const jsonio::Value& j) {
    // The strict mode covers only the three outer keys. The nested theme is read by
    // theme_from_json, which fills its own gaps.
    return jsonio::read_record<ThemeFile>(j, ThemeFile{}, kFields, "struct ThemeFile", jsonio::MissingKeys::fail);
}

std::expected<Theme, std::string_view> theme_from_file_bytes(std::string_view bytes) {
    const auto doc = jsonio::parse_document(jsonio::skip_byte_order_marks(bytes));
    if (!doc) return std::unexpected(kInvalid);
    // A missing key and a value that is not a string both end as an invalid file. The marker is
    // compared exactly, so a different case is refused.
    const std::string* format = doc->find_as<std::string>("format");
    if (format == nullptr || *format != kThemeFileFormat) return std::unexpected(kInvalid);
    const jsonio::Value* theme = doc->find("theme");
    // The colour check below looks members up by key, so the theme has to be an object.
    if (theme == nullptr || theme->get_if<jsonio::Object>() == nullptr) return std::unexpected(kInvalid);
    // Checked before the whole record so that a bad colour is named as such.
    for (const std::string_view key : kColorKeys) {
        const jsonio::Value* color = theme->find(key);
        // An absent colour is no error, as the record read fills it with the default. One that is
        // present must be a readable string: both 5 and "#12345" give the colour error.
        if (color == nullptr) continue;
        const std::string* text = color->get_if<std::string>();
        if (text == nullptr || !texts::parse_hex_color(*text)) return std::unexpected(kColor);
    }
    // Catches what the colour check does not look at, such as text where a number belongs or an
    // unknown font name.
    auto file = read_theme_file(*doc);
    if (!file) return std::unexpected(kInvalid);
    return std::move(file->theme);
}

std::expected<Theme, std::string_view> load_theme_file(const std::filesystem::path& path) {
    auto bytes = platform::read_regular_file(path, kThemeFileMaxBytes);
    if (!bytes) {
        // Only a file above 65536 bytes gets its own message; a missing or unreadable one counts
        // as invalid.
        return std::unexpected(bytes.error() == platform::RegularFileError::TooLarge ? kLarge : kInvalid);
    }
    return theme_from_file_bytes(*bytes);
}

// Replaces first and trims afterwards, so "A/B: neon. " becomes "A_B_ neon. ", then "A_B_ neon",
// and ends as "A_B_ neon.veskoratheme".
std::string theme_export_file_name(std::string_view selected_name) {
    std::string cleaned;
    for (std::size_t pos = 0; pos < selected_name.size();) {
        const char32_t cp = unicode::decode_next(selected_name, pos);
        if (refused_in_file_names(cp)) {
            cleaned.push_back('_');
        } else {
            unicode::append_utf8(cleaned, cp);
        }
    }
    std::string_view name = unicode::trim(cleaned);
    while (name.ends_with('.')) name.remove_suffix(1);
    // A name made only of dots is empty by now and becomes "Theme". The characters are copied
    // because name merely views cleaned.
    std::string file(name.empty() ? std::string_view("Theme") : name);
    file += '.';
    file += kThemeFileExtension;
    return file;
}

// "hell" is taken because of the preset "Hell", whereas names that differ only in the case of a
// letter like Ä count as different.
bool theme_name_taken(const std::vector<Theme>& custom_themes, std::string_view name) {
    for (const Theme& t : builtin_themes()) {
        if (unicode::equal_ignoring_ascii_case(t.name, name)) return true;
    }
    for (const Theme& t : custom_themes) {
        if (unicode::equal_ignoring_ascii_case(t.name, name)) return true;
    }
    return false;
}

std::string unique_theme_name(const std::vector<Theme>& custom_themes, std::string_view wanted) {
    std::string base = texts::sanitize_text_field(wanted);
    if (base.empty()) base = "Theme";
    if (!theme_name_taken(custom_themes, base)) return base;
    // Each taken candidate matches a different theme, so this ends after at most one more than there are themes.
    for (std::size_t n = 2;; ++n) {
        // The suffix is plain ASCII, so its size in bytes is also its number of characters and can
        // be subtracted from the character limit below.
        const std::string suffix = " (" + std::to_string(n) + ")";
        const std::string_view whole = base;
        // Cut from base each time, so numbers do not pile up from one round to the next. A
        // 40-character name keeps 36 characters before " (2)" and 35 before " (10)". prefix_bytes
        // turns that character count into bytes, so no UTF-8 sequence is split, and trimming the
        // end avoids two spaces in front of the bracket.
        const std::string_view kept =
            unicode::trim_end(whole.substr(0, unicode::prefix_bytes(whole, texts::kTextFieldMaxChars - suffix.size())));
        std::string candidate = std::string(kept) + suffix;
        if (!theme_name_taken(custom_themes, candidate)) return candidate;
    }
}

}  // namespace vc::settings
