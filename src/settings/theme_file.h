#pragma once

#include "json/record.h"
#include "settings/theme.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Theme files shared between users, and the names that keep themes apart.
namespace vc::settings {

inline constexpr std::string_view kThemeFileFormat = "veskora-theme";
inline constexpr std::string_view kThemeFileExtension = "veskoratheme";
inline constexpr std::size_t kThemeFileMaxBytes = 65536;

struct ThemeFile {
    std::string format;
    std::uint32_t version = 0;  // any value is accepted; files are written with 1
    Theme theme;
};

// The whole file text: {"format", "version": 1, "theme"} pretty-printed like the settings file.
std::string write_theme_file(const Theme& theme);

// All three keys are required; the theme's own missing keys take the default theme's values.
std::expected<ThemeFile, jsonio::ReadError> read_theme_file(const jsonio::Value& j);

// The theme a file's bytes hold, before sanitising, or the text key of what is wrong with them: "theme.err.invalid"
// or "theme.err.color" (a colour key that is present but not a colour).
std::expected<Theme, std::string_view> theme_from_file_bytes(std::string_view bytes);

// As theme_from_file_bytes for the file at path, which may be anything the user picked; too large a file gives
// "theme.err.large".
std::expected<Theme, std::string_view> load_theme_file(const std::filesystem::path& path);

// The file name an export proposes for the selected name: characters that Windows refuses in file names become
// '_', the ends are trimmed of white space and trailing dots, "Theme" stands in for nothing, and the extension
// follows.
std::string theme_export_file_name(std::string_view selected_name);

// Whether a preset or a custom theme bears the name, ASCII letters compared without case.
bool theme_name_taken(const std::vector<Theme>& custom_themes, std::string_view name);

// The wanted name cleaned like a text field ("Theme" when nothing is left), or, when a theme has it already, the
// first free "name (2)", "name (3)", ... The name part is shortened so that the whole stays within a text field's
// 40 characters, which the next load would otherwise cut back into a duplicate.
std::string unique_theme_name(const std::vector<Theme>& custom_themes, std::string_view wanted);

}  // namespace vc::settings
