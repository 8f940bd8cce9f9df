#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vc::jsonio {

// A number as it stands in the text. Each reader rounds it once, straight from these digits, to the type of its
// field, so no number is too large or too precise for the document itself.
struct Number {
    std::string literal;
    friend bool operator==(const Number&, const Number&) = default;
};

class Value;
using Array = std::vector<Value>;
// Members in ascending byte order of their keys.
using Object = std::map<std::string, Value, std::less<>>;

// One value of a document read by parse_document.
class Value {
public:
    using Data = std::variant<std::nullptr_t, bool, Number, std::string, Array, Object>;

    Value() = default;
    explicit Value(Data data) : data_(std::move(data)) {}

    // The value as a T, or nullptr when it holds something else.
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&data_);
    }
    template <class T>
    T* get_if() {
        return std::get_if<T>(&data_);
    }

    // The member of an object with this key; nullptr when there is none or this is no object.
    const Value* find(std::string_view key) const;

    // That member as a T; nullptr when there is none or it holds something else.
    template <class T>
    const T* find_as(std::string_view key) const {
        const Value* member = find(key);
        return member != nullptr ? member->get_if<T>() : nullptr;
    }

    friend bool operator==(const Value&, const Value&) = default;

private:
    Data data_;
};

}  // namespace vc::jsonio
