#pragma once

#include "json/value.h"

#include <optional>
#include <string_view>

namespace vc::jsonio {

// Documents nested deeper than this are refused, so a crafted file cannot exhaust the stack.
inline constexpr int kMaxDepth = 128;

// What an object whose key occurs twice means: the program's own files keep the last value, signed documents from
// the network are refused, since two readers could otherwise disagree about what was signed.
enum class DuplicateKeys { keep_last, refuse };

// Parses the whole text as one JSON document: white space may surround the value, anything else after it fails
// (a NUL byte included). Objects keep their members in ascending byte order of the key; a key given twice is
// handled as `duplicates` says. Numbers keep their text, so none is out of range here. Returns nothing for
// malformed text, invalid UTF-8, a lone surrogate escape or nesting beyond kMaxDepth.
std::optional<Value> parse_document(std::string_view text, DuplicateKeys duplicates = DuplicateKeys::keep_last);

// Skips any number of leading byte-order marks (U+FEFF in UTF-8).
std::string_view skip_byte_order_marks(std::string_view text);

}  // namespace vc::jsonio
