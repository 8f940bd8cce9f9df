#pragma once

#include "json/writer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace vc::jsonio {

// Strict readers of one JSON value into a typed field. Each returns false, leaving no promise about the target,
// when the value has the wrong type or lies outside the field's range.
bool read_value(const nlohmann::json& j, bool& out);             // only true or false
bool read_value(const nlohmann::json& j, std::int32_t& out);     // an integer literal within range
bool read_value(const nlohmann::json& j, std::uint32_t& out);    // an integer literal within range
bool read_value(const nlohmann::json& j, std::uint64_t& out);    // an integer literal within range
bool read_value(const nlohmann::json& j, float& out);            // any number, rounded to the nearest float
bool read_value(const nlohmann::json& j, std::string& out);      // only a string
bool read_value(const nlohmann::json& j, std::vector<std::string>& out);  // only an array of strings

void write_value(JsonWriter& w, bool v);
void write_value(JsonWriter& w, std::int32_t v);
void write_value(JsonWriter& w, std::uint32_t v);
void write_value(JsonWriter& w, std::uint64_t v);
void write_value(JsonWriter& w, float v);
void write_value(JsonWriter& w, const std::string& v);
void write_value(JsonWriter& w, const std::vector<std::string>& v);

// Rounds a double to the nearest float; values beyond the float range become infinite instead of undefined.
float to_f32(double d);

}  // namespace vc::jsonio
