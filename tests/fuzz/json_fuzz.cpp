// The JSON document parser of the settings and theme files.
#include "fuzz_check.h"
#include "json/document.h"
#include "json/parse.h"
#include "json/writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace vc::jsonio;

// Compact JSON text of a parsed value, numbers as they were written.
void write(std::string& out, const Value& v) {
    if (v.get_if<std::nullptr_t>() != nullptr) {
        out += "null";
    } else if (const bool* b = v.get_if<bool>()) {
        out += *b ? "true" : "false";
    } else if (const Number* n = v.get_if<Number>()) {
        out += n->literal;
    } else if (const std::string* s = v.get_if<std::string>()) {
        append_quoted(out, *s);
    } else if (const Array* elements = v.get_if<Array>()) {
        out += '[';
        for (std::size_t i = 0; i < elements->size(); ++i) {
            if (i > 0) out += ',';
            write(out, (*elements)[i]);
        }
        out += ']';
    } else if (const Object* members = v.get_if<Object>()) {
        out += '{';
        for (auto it = members->begin(); it != members->end(); ++it) {
            if (it != members->begin()) out += ',';
            append_quoted(out, it->first);
            out += ':';
            write(out, it->second);
        }
        out += '}';
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = parse_document(text);
    // nlohmann's grammar is the same but for a leading byte-order mark, which it skips, and numbers beyond a
    // double, which it refuses; whatever it takes, ours must take too.
    if (!text.starts_with("\xEF\xBB\xBF") && parse_json(text)) FUZZ_CHECK(doc.has_value());
    if (!doc) return 0;

    std::string written;
    write(written, *doc);
    const auto again = parse_document(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *doc);
    return 0;
}
