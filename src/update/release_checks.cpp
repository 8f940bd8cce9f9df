/*
 * Decides whether the fields of a parsed release may be used. Each helper judges one kind of
 * field, and release_fields_valid joins them so that a single failure refuses the whole release.
 * Texts are walked by code point, while digest, version and notice id are compared byte by byte
 * against small ASCII sets.
 */
#include "update/release_checks.h"

#include "unicode/utf8.h"
#include "unicode/white_space.h"
#include "update/hex.h"
#include "update/versions.h"

#include <algorithm>
#include <string>

namespace vc::update {
namespace {

// The texts here came through the JSON reader, so they are valid UTF-8.
template <class Accept>
bool all_characters(std::string_view text, Accept accept) {
    // decode_next moves pos by at least one byte, so the loop ends.
    for (std::size_t pos = 0; pos < text.size();) {
        if (!accept(unicode::decode_next(text, pos))) return false;
    }
    return true;
}

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) unicode::decode_next(text, pos);
    return count;
}

// U+007F is delete and U+0080 to U+009F are the C1 controls, which some terminals obey like escape
// sequences.
bool is_c1_or_delete(char32_t cp) { return cp >= 0x7F && cp <= 0x9F; }

// Shown texts may break lines, nothing else that steers the terminal or the layout.
bool is_shown_text(std::string_view text, std::size_t max_characters) {
    // The limit counts code points, not bytes: "ä" is two bytes but one character.
    return character_count(text) <= max_characters &&
           all_characters(text, [](char32_t cp) { return (cp >= 0x20 || cp == '\n') && !is_c1_or_delete(cp); });
}

bool url_valid(std::string_view url, std::string_view update_base) {
    // The slash after the base matters: without it, a longer host name that merely begins with the
    // base would match too.
    const std::string prefix = std::string(update_base) + "/download/";
    // Two dots are refused anywhere, even inside a file name, so no path can climb out of the
    // download folder that way.
    return url.starts_with(prefix) && url.size() <= kMaxUrlBytes && url.find("..") == std::string_view::npos &&
           all_characters(url, [](char32_t cp) {
               // Some URL readers treat a backslash as a slash, which could change the path after
               // this check.
               return cp >= 0x20 && !is_c1_or_delete(cp) && !unicode::is_white_space(cp) && cp != '@' && cp != '\\';
           });
}

bool sha256_valid(std::string_view digest) {
    // A SHA-256 digest is 32 bytes, hence 64 digits; either case passes, as the later comparison
    // ignores it.
    return digest.size() == 64 && std::ranges::all_of(digest, is_hex_digit);
}

bool version_valid(std::string_view version) {
    // The character test narrows whatever else parse_version may accept to digits and dots.
    return parse_version(version) &&
           std::ranges::all_of(version, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool notice_id_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

bool notice_valid(const Notice& notice) {
    return !notice.id.empty() && notice.id.size() <= kMaxNoticeIdBytes && std::ranges::all_of(notice.id, notice_id_char) &&
           is_shown_text(notice.de, kMaxNoticeCharacters) && is_shown_text(notice.en, kMaxNoticeCharacters);
}

bool notes_valid(const RawNotes& notes) {
    const auto line_valid = [](const std::string& line) { return is_shown_text(line, kMaxNoteLineCharacters); };
    // The line limit covers both languages together, the character limit each line.
    return notes.de.size() + notes.en.size() <= kMaxNoteLines && std::ranges::all_of(notes.de, line_valid) &&
           std::ranges::all_of(notes.en, line_valid);
}

}  // namespace

// An empty min_version means there is none. Date and severity are only bounded in length, 10 being
// that of 2026-12-14; their content is not checked here. The size bounds rule out an empty
// installer and cap how much is accepted.
bool release_fields_valid(const Release& release, std::string_view update_base) {
    return url_valid(release.url, update_base) && sha256_valid(release.sha256) && version_valid(release.version) &&
           (release.min_version.empty() || version_valid(release.min_version)) && release.date.size() <= 10 &&
           release.severity.size() <= 20 && release.size >= 1 && release.size <= kMaxInstallerBytes &&
           (!release.notice || notice_valid(*release.notice)) && notes_valid(release.changelog);
}

}  // namespace vc::update
