#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 walking for text of any origin. Chat text can hold any bytes, so nothing here assumes valid input: a byte
// that does not start a well-formed sequence (Unicode's table 3-7: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncation) is a unit of its own and decodes as U+FFFD. Forward and backward walks split a string
// into the same units.
namespace vc::unicode {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// True when the whole string is well-formed UTF-8.
bool is_valid_utf8(std::string_view s);

// Decodes the unit starting at pos and moves pos past it. Requires pos < s.size().
char32_t decode_next(std::string_view s, std::size_t& pos);

// Decodes the unit ending at pos and moves pos to its start. Requires 0 < pos <= s.size() with pos at a unit
// boundary (the end of the string, or a position reached by walking).
char32_t decode_prev(std::string_view s, std::size_t& pos);

// Appends the encoding of cp; a surrogate or a value above U+10FFFF is appended as U+FFFD, so the output stays
// well-formed.
void append_utf8(std::string& out, char32_t cp);

// The byte length of the first max_code_points units of s (all of s when it has fewer).
std::size_t prefix_bytes(std::string_view s, std::size_t max_code_points);

// s with every ill-formed part replaced by U+FFFD, one for each maximal subpart (Unicode's recommended practice,
// as WHATWG decoders do): the start of a sequence that breaks off counts once, a byte that starts none alone.
// Well-formed text comes back unchanged. Repair first where text is cleaned by removing characters: removing one
// from between stray bytes could otherwise join them into a character the cleaning would have removed.
std::string to_valid_utf8(std::string_view s);

}  // namespace vc::unicode
