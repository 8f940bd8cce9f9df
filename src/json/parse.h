#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace vc::jsonio {

// Parses one JSON document from the network into nlohmann's tree, with the rules of parse_document: white space
// around it allowed, anything else after it (NUL included) fails, objects in ascending key order, the last of a
// duplicate key wins, nesting up to kMaxDepth. Unlike parse_document it also fails on a number beyond the range of
// a double.
std::optional<nlohmann::json> parse_json(std::string_view text);

}  // namespace vc::jsonio
