#include "json/values.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>
#include <type_traits>

namespace vc::jsonio {
namespace {

template <class Int>
bool read_integer(const Value& j, Int& out) {
    const Number* number = j.get_if<Number>();
    if (number == nullptr) return false;
    const std::string_view literal = number->literal;
    if (literal.find_first_of(".eE") != std::string_view::npos) return false;
    // The one negative literal an unsigned field can hold.
    if (std::is_unsigned_v<Int> && literal == "-0") {
        out = 0;
        return true;
    }
    Int value{};
    const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (ec != std::errc{} || end != literal.data() + literal.size()) return false;
    out = value;
    return true;
}

// The value of an exponent's signed digits, saturated far beyond any exponent a float can reach.
long long saturated_exponent(std::string_view digits) {
    constexpr long long kFar = 1'000'000'000'000LL;
    bool negative = false;
    if (digits.starts_with('+') || digits.starts_with('-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    long long value = 0;
    for (const char c : digits) value = std::min(kFar, value * 10 + (c - '0'));
    return negative ? -value : value;
}

// Whether a literal that rounds outside the float range is huge rather than tiny. Such literals lie far from 1, so
// the power of ten of their first significant digit decides.
bool is_huge(std::string_view literal) {
    if (literal.starts_with('-')) literal.remove_prefix(1);
    const std::size_t e = literal.find_first_of("eE");
    const long long exponent = e == std::string_view::npos ? 0 : saturated_exponent(literal.substr(e + 1));
    const std::string_view mantissa = literal.substr(0, e);
    const std::size_t dot = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, dot);
    if (whole != "0") return static_cast<long long>(whole.size()) + exponent > 0;
    // A literal of zeros only is 0 and never out of range, so a significant digit follows the point.
    const std::string_view fraction = mantissa.substr(dot + 1);
    return exponent - static_cast<long long>(fraction.find_first_not_of('0')) > 0;
}

// The float nearest to a JSON number literal; beyond the float range it is infinite, below it zero.
float nearest_float(std::string_view literal) {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (ec != std::errc::result_out_of_range) return value;
    const float magnitude = is_huge(literal) ? std::numeric_limits<float>::infinity() : 0.0f;
    return literal.starts_with('-') ? -magnitude : magnitude;
}

}  // namespace

bool read_value(const Value& j, bool& out) {
    const bool* b = j.get_if<bool>();
    if (b == nullptr) return false;
    out = *b;
    return true;
}

bool read_value(const Value& j, std::int32_t& out) { return read_integer(j, out); }
bool read_value(const Value& j, std::uint32_t& out) { return read_integer(j, out); }
bool read_value(const Value& j, std::uint64_t& out) { return read_integer(j, out); }

bool read_value(const Value& j, float& out) {
    const Number* number = j.get_if<Number>();
    if (number == nullptr) return false;
    out = nearest_float(number->literal);
    return true;
}

bool read_value(const Value& j, std::string& out) {
    const std::string* s = j.get_if<std::string>();
    if (s == nullptr) return false;
    out = *s;
    return true;
}

void write_value(JsonWriter& w, bool v) { w.value(v); }
void write_value(JsonWriter& w, std::int32_t v) { w.value(static_cast<std::int64_t>(v)); }
void write_value(JsonWriter& w, std::uint32_t v) { w.value(static_cast<std::uint64_t>(v)); }
void write_value(JsonWriter& w, std::uint64_t v) { w.value(v); }
void write_value(JsonWriter& w, float v) { w.value_f32(v); }
void write_value(JsonWriter& w, const std::string& v) { w.value(std::string_view(v)); }

}  // namespace vc::jsonio
