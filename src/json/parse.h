#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace vc::jsonio {

// Documents nested deeper than this are refused, so a crafted file cannot exhaust the stack.
inline constexpr int kMaxDepth = 128;

// Parses one JSON document (white space around it allowed). Objects keep their keys in ascending byte order and
// a key given twice keeps its last value. Returns nothing for malformed, invalid UTF-8 or too deeply nested text.
std::optional<nlohmann::json> parse_json(std::string_view text);

// Skips any number of leading byte-order marks (U+FEFF in UTF-8).
std::string_view skip_byte_order_marks(std::string_view text);

}  // namespace vc::jsonio
