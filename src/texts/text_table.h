#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vc::texts {

// One user-visible text under its dotted key, in German and English (UTF-8).
struct TextRow {
    std::string_view key;
    std::string_view de;
    std::string_view en;
};

inline constexpr std::size_t TEXT_COUNT = 208;

// Every text of the user interface. The row order is also the search order of lookup_text.
extern const std::array<TextRow, TEXT_COUNT> TEXTS;

// The text of `key` in German when `german` is set, else in English; "?" when no row has that key.
// The result points into TEXTS and stays valid for the whole run.
std::string_view lookup_text(bool german, std::string_view key);

// Replaces every "{}" in `text` by `value`, as plain text: no escaping, and "{}" inside `value` stays as it is.
std::string fill_placeholder(std::string_view text, std::string_view value);

}  // namespace vc::texts
