/*
 * Trimming decodes one unit at a time from either end and tests it against the White_Space table.
 * The results are views into the caller's text and must not outlive it.
 */
#include "unicode/white_space.h"

#include "unicode/unicode_tables.h"
#include "unicode/utf8.h"

#include <cstddef>

namespace vc::unicode {

bool is_white_space(char32_t cp) { return tables::contains(tables::white_space, cp); }

std::string_view trim_start(std::string_view s) {
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t next = start;
        // next is already past the unit here, so start follows only once the unit has proved to be
        // white space.
        if (!is_white_space(decode_next(s, next))) break;
        start = next;
    }
    return s.substr(start);
}

std::string_view trim_end(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0) {
        std::size_t previous = end;
        if (!is_white_space(decode_prev(s, previous))) break;
        end = previous;
    }
    return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

}  // namespace vc::unicode
