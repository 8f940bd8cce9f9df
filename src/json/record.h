#pragma once

#include "json/value.h"
#include "json/values.h"
#include "json/writer.h"

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vc::jsonio {

// Why a record could not be read; names what was expected ("struct Settings").
struct ReadError {
    std::string expected;
};

// One member of a record: its key, an optional second name that is accepted when reading, and how the value is
// read and written. Records list their fields in declared order, which is both the written key order and the
// element order of the array form.
template <class Record>
struct Field {
    std::string_view key;
    bool (*read)(Record&, const Value&);
    void (*write)(JsonWriter&, const Record&);
    std::string_view alias = {};
};

template <auto Member>
struct MemberOf;
template <class Record, class Value, Value Record::*Member>
struct MemberOf<Member> {
    using record = Record;
};

// A field bound to a data member; the member's type picks its read_value and write_value overloads.
template <auto Member>
constexpr Field<typename MemberOf<Member>::record> field(std::string_view key, std::string_view alias = {}) {
    using Record = typename MemberOf<Member>::record;
    return Field<Record>{
        key,
        [](Record& r, const Value& j) { return read_value(j, r.*Member); },
        [](JsonWriter& w, const Record& r) { write_value(w, r.*Member); },
        alias,
    };
}

enum class MissingKeys { take_defaults, fail };

// Reads a record from an object (members by exact key, unknown keys skipped, key and alias together fail) or from
// an array of the values in declared order (more elements than fields fail). The first `required` fields must be
// there, as a key or an element; the others keep the value they have in `defaults` when missing. Any field that
// cannot be read fails the record.
template <class Record>
std::expected<Record, ReadError> read_record(const Value& j, Record defaults, std::span<const Field<Record>> fields,
                                             std::string_view what, std::size_t required) {
    const auto fail = [&] { return std::unexpected(ReadError{std::string(what)}); };
    if (j.get_if<Object>() != nullptr) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field<Record>& f = fields[i];
            const Value* member = j.find(f.key);
            if (!f.alias.empty()) {
                if (const Value* alias = j.find(f.alias)) {
                    if (member != nullptr) return fail();
                    member = alias;
                }
            }
            if (member == nullptr) {
                if (i < required) return fail();
                continue;
            }
            if (!f.read(defaults, *member)) return fail();
        }
        return defaults;
    }
    if (const Array* elements = j.get_if<Array>()) {
        if (elements->size() > fields.size() || elements->size() < required) return fail();
        for (std::size_t i = 0; i < elements->size(); ++i) {
            if (!fields[i].read(defaults, (*elements)[i])) return fail();
        }
        return defaults;
    }
    return fail();
}

// The same with either no field or every field required.
template <class Record>
std::expected<Record, ReadError> read_record(const Value& j, Record defaults, std::span<const Field<Record>> fields,
                                             std::string_view what,
                                             MissingKeys missing = MissingKeys::take_defaults) {
    const std::size_t required = missing == MissingKeys::fail ? fields.size() : 0;
    return read_record(j, std::move(defaults), fields, what, required);
}

// Writes a record as an object with its fields in declared order.
template <class Record>
void write_record(JsonWriter& w, const Record& r, std::span<const Field<Record>> fields) {
    w.begin_object();
    for (const auto& f : fields) {
        w.key(f.key);
        f.write(w, r);
    }
    w.end_object();
}

}  // namespace vc::jsonio
