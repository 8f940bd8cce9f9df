#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vc::update {

// Release notes as the manifest gives them: one text of LF-separated lines, or a list of lines.
using TextOrList = std::variant<std::string, std::vector<std::string>>;

// The lines to show: each trimmed, stripped of any number of leading "- " bullets and trimmed again; empty lines
// dropped, order kept. Absent notes have no lines.
std::vector<std::string> normalize_notes(const std::optional<TextOrList>& notes);

}  // namespace vc::update
