#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Reading fields of Kick's JSON, whose shape is never promised: a missing field and one of the wrong type read
// the same.
namespace vc::net::kick {

// The member `key` of an object; null for a missing member or when `object` is not an object.
inline const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    static const nlohmann::json none;
    if (!object.is_object()) return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// The string at `key` of an object; nothing for any other shape.
inline const std::string* string_at(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = member(object, key);
    return value.is_string() ? value.get_ptr<const std::string*>() : nullptr;
}

}  // namespace vc::net::kick
