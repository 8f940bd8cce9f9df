#include "json/values.h"

#include <cmath>
#include <limits>

namespace vc::jsonio {
namespace {

template <class Int>
bool read_integer(const nlohmann::json& j, Int& out) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if constexpr (std::numeric_limits<Int>::is_signed) {
            if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
        } else {
            if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<Int>::max()) return false;
        }
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}

}  // namespace

float to_f32(double d) {
    // Halfway between the largest float and 2^128: from here on, round-to-nearest gives infinity.
    constexpr double overflow = 340282356779733661637539395458142568448.0;
    constexpr double largest = std::numeric_limits<float>::max();
    const double magnitude = std::fabs(d);
    if (std::isfinite(d) && magnitude > largest) {
        const float rounded = magnitude >= overflow ? std::numeric_limits<float>::infinity()
                                                    : std::numeric_limits<float>::max();
        return std::signbit(d) ? -rounded : rounded;
    }
    return static_cast<float>(d);
}

bool read_value(const nlohmann::json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool read_value(const nlohmann::json& j, std::int32_t& out) { return read_integer(j, out); }
bool read_value(const nlohmann::json& j, std::uint32_t& out) { return read_integer(j, out); }
bool read_value(const nlohmann::json& j, std::uint64_t& out) { return read_integer(j, out); }

bool read_value(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    if (j.is_number_unsigned()) {
        out = static_cast<float>(j.get<std::uint64_t>());
    } else if (j.is_number_integer()) {
        out = static_cast<float>(j.get<std::int64_t>());
    } else {
        out = to_f32(j.get<double>());
    }
    return true;
}

bool read_value(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get_ref<const std::string&>();
    return true;
}

bool read_value(const nlohmann::json& j, std::vector<std::string>& out) {
    if (!j.is_array()) return false;
    std::vector<std::string> items;
    items.reserve(j.size());
    for (const auto& element : j) {
        if (!read_value(element, items.emplace_back())) return false;
    }
    out = std::move(items);
    return true;
}

void write_value(JsonWriter& w, bool v) { w.value(v); }
void write_value(JsonWriter& w, std::int32_t v) { w.value(static_cast<std::int64_t>(v)); }
void write_value(JsonWriter& w, std::uint32_t v) { w.value(static_cast<std::uint64_t>(v)); }
void write_value(JsonWriter& w, std::uint64_t v) { w.value(v); }
void write_value(JsonWriter& w, float v) { w.value_f32(v); }
void write_value(JsonWriter& w, const std::string& v) { w.value(std::string_view(v)); }

void write_value(JsonWriter& w, const std::vector<std::string>& v) {
    w.begin_array();
    for (const auto& s : v) w.value(std::string_view(s));
    w.end_array();
}

}  // namespace vc::jsonio
