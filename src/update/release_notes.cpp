/*
 * Flattens both shapes of release notes, one text or a list, into the same list of cleaned lines.
 */
#include "update/release_notes.h"

#include "unicode/white_space.h"

#include <string_view>

namespace vc::update {
namespace {

// For example "  - - Faster start " is trimmed, loses both bullets and is stored as "Faster
// start"; a blank line adds nothing.
void add_line(std::vector<std::string>& lines, std::string_view line) {
    line = unicode::trim(line);
    while (line.starts_with("- ")) line.remove_prefix(2);
    line = unicode::trim(line);
    if (!line.empty()) lines.emplace_back(line);
}

}  // namespace

std::vector<std::string> normalize_notes(const std::optional<TextOrList>& notes) {
    std::vector<std::string> lines;
    if (!notes) return lines;
    if (const std::string* text = std::get_if<std::string>(&*notes)) {
        std::string_view rest = *text;
        for (;;) {
            const std::size_t lf = rest.find('\n');
            add_line(lines, rest.substr(0, lf));
            // The last piece has no line feed after it, so the loop must end before lf + 1 is
            // computed from npos.
            if (lf == std::string_view::npos) break;
            rest.remove_prefix(lf + 1);
        }
    } else {
        for (const std::string& line : std::get<std::vector<std::string>>(*notes)) add_line(lines, line);
    }
    return lines;
}

}  // namespace vc::update
