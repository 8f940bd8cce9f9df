#pragma once

#include "json/value.h"
#include "json/writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vc::jsonio {

// Strict readers of one JSON value into a typed field. Each returns false, leaving no promise about the target,
// when the value has the wrong type or lies outside the field's range.
bool read_value(const Value& j, bool& out);                      // only true or false
bool read_value(const Value& j, std::int32_t& out);              // an integer literal within range
bool read_value(const Value& j, std::uint32_t& out);             // an integer literal within range
bool read_value(const Value& j, std::uint64_t& out);             // an integer literal within range
bool read_value(const Value& j, float& out);                     // any number, rounded once to the nearest float
bool read_value(const Value& j, std::string& out);               // only a string

void write_value(JsonWriter& w, bool v);
void write_value(JsonWriter& w, std::int32_t v);
void write_value(JsonWriter& w, std::uint32_t v);
void write_value(JsonWriter& w, std::uint64_t v);
void write_value(JsonWriter& w, float v);
void write_value(JsonWriter& w, const std::string& v);

// Only an array whose every element reads as an Item.
template <class Item>
bool read_value(const Value& j, std::vector<Item>& out) {
    const Array* array = j.get_if<Array>();
    if (array == nullptr) return false;
    std::vector<Item> items;
    items.reserve(array->size());
    for (const Value& element : *array) {
        if (!read_value(element, items.emplace_back())) return false;
    }
    out = std::move(items);
    return true;
}

template <class Item>
void write_value(JsonWriter& w, const std::vector<Item>& items) {
    w.begin_array();
    for (const Item& item : items) write_value(w, item);
    w.end_array();
}

}  // namespace vc::jsonio
