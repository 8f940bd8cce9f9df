#include "unicode/case.h"

#include "unicode/unicode_tables.h"
#include "unicode/utf8.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace vc::unicode {

namespace {

constexpr char32_t kCapitalSigma = U'\u03A3';
constexpr char32_t kSmallSigma = U'\u03C3';
constexpr char32_t kFinalSigma = U'\u03C2';

bool is_cased(char32_t cp) { return tables::contains(tables::cased, cp); }

bool is_case_ignorable(char32_t cp) { return tables::contains(tables::case_ignorable, cp); }

// Final_Sigma, read as the regular expressions that define it: a cased letter, then any case-ignorables, then the
// sigma at [start, end); and after it, not any case-ignorables followed by a cased letter. So a code point that is
// both cased and case-ignorable (U+0345, modifier letters such as U+02B0) counts as the cased letter. Each look
// stops at the first code point that is not case-ignorable, and a sigma is itself cased, so converting a whole
// string stays linear.
bool is_final_sigma(std::string_view s, std::size_t start, std::size_t end) {
    bool after_cased = false;
    for (std::size_t pos = start; pos > 0;) {
        const char32_t cp = decode_prev(s, pos);
        if (is_cased(cp)) {
            after_cased = true;
            break;
        }
        if (!is_case_ignorable(cp)) break;
    }
    if (!after_cased) return false;
    for (std::size_t pos = end; pos < s.size();) {
        const char32_t cp = decode_next(s, pos);
        if (is_cased(cp)) return false;
        if (!is_case_ignorable(cp)) break;
    }
    return true;
}

// Appends the mapping of cp, or the original bytes of its unit when it has none (which is how invalid bytes,
// decoded as U+FFFD, come through untouched).
void append_mapped(std::string& out, std::string_view unit, char32_t cp, std::span<const tables::CaseRun> runs,
                   std::span<const tables::FullCase> full) {
    if (const tables::FullCase* mapping = tables::find_full(full, cp)) {
        for (char32_t mapped : mapping->to) {
            if (mapped != 0) append_utf8(out, mapped);
        }
        return;
    }
    const char32_t mapped = tables::map_simple(runs, cp);
    if (mapped == cp) {
        out.append(unit);
    } else {
        append_utf8(out, mapped);
    }
}

// Walks s once: ASCII through `ascii`, every other unit through `other(out, unit, cp, start, end)`.
template <class AsciiMap, class OtherMap>
std::string convert(std::string_view s, AsciiMap ascii, OtherMap other) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const char byte = s[pos];
        // ASCII case is A-Z/a-z alone (the table generator checks this), and most chat text is ASCII.
        if (static_cast<unsigned char>(byte) < 0x80) {
            out.push_back(ascii(byte));
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = decode_next(s, pos);
        other(out, s.substr(start, pos - start), cp, start, pos);
    }
    return out;
}

}  // namespace

std::string to_lower(std::string_view s) {
    return convert(
        s, ascii_lower,
        [s](std::string& out, std::string_view unit, char32_t cp, std::size_t start, std::size_t end) {
            if (cp == kCapitalSigma) {
                append_utf8(out, is_final_sigma(s, start, end) ? kFinalSigma : kSmallSigma);
            } else {
                append_mapped(out, unit, cp, tables::lower_runs, tables::lower_full);
            }
        });
}

bool lowers_to(std::string_view text, std::string_view lower) {
    const bool ascii = std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return to_lower(text) == lower;
    return std::ranges::equal(text, lower, [](char a, char b) { return ascii_lower(a) == b; });
}

std::string to_upper(std::string_view s) {
    return convert(
        s, [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; },
        [](std::string& out, std::string_view unit, char32_t cp, std::size_t, std::size_t) {
            append_mapped(out, unit, cp, tables::upper_runs, tables::upper_full);
        });
}

}  // namespace vc::unicode
