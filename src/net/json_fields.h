#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

// Lookups in JSON from a chat service, whose shape is never promised: they never throw, and anything missing or of
// another type reads as absent.
namespace vc::net {

// The member `key` of an object; nullptr when value is no object or has no such member.
inline const nlohmann::json* member(const nlohmann::json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    const auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

// The same as a value that chains: null when absent.
inline const nlohmann::json& member_or_null(const nlohmann::json& value, std::string_view key) {
    static const nlohmann::json none;
    const nlohmann::json* found = member(value, key);
    return found != nullptr ? *found : none;
}

// A member path such as {"a", "b"}; nullptr as soon as a step is missing.
inline const nlohmann::json* member_path(const nlohmann::json& value, std::initializer_list<std::string_view> keys) {
    const nlohmann::json* at = &value;
    for (const std::string_view key : keys) {
        at = member(*at, key);
        if (at == nullptr) return nullptr;
    }
    return at;
}

// That member when it holds a string.
inline const std::string* string_member(const nlohmann::json& value, std::string_view key) {
    const nlohmann::json* found = member(value, key);
    return found != nullptr && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

}  // namespace vc::net
