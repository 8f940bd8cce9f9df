/*
 * Builds JSON text by appending to one string, while a stack of open brackets decides where
 * commas, line breaks and indentation go. Keys, values and opening brackets first pass through
 * begin_value, which sets them apart from whatever came before. Calls must nest: an end call pops
 * the level its begin call pushed, and inside an object a key comes before its value.
 */
#include "json/writer.h"

#include <charconv>
#include <cmath>

namespace vc::jsonio {

void JsonWriter::newline_and_indent() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

void JsonWriter::begin_value() {
    // The key has already written the comma and the indentation, so its value stays on the same
    // line.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    newline_and_indent();
}

void JsonWriter::open(char bracket, bool object) {
    begin_value();
    out_ += bracket;
    levels_.push_back(Level{object});
}

void JsonWriter::close(char bracket) {
    // The flag is read before the pop discards it, and the line break comes after the pop so that
    // the bracket lines up with the parent's depth.
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) newline_and_indent();
    out_ += bracket;
}

void JsonWriter::begin_object() { open('{', true); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('[', false); }
void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(std::string_view name) {
    begin_value();
    append_quoted(out_, name);
    out_ += ": ";
    after_key_ = true;
}

void JsonWriter::value(bool b) {
    begin_value();
    out_ += b ? "true" : "false";
}

void JsonWriter::value(std::int64_t n) {
    begin_value();
    out_ += std::to_string(n);
}

void JsonWriter::value(std::uint64_t n) {
    begin_value();
    out_ += std::to_string(n);
}

void JsonWriter::value(std::string_view s) {
    begin_value();
    append_quoted(out_, s);
}

void JsonWriter::value_f32(float f) {
    begin_value();
    if (!std::isfinite(f)) {
        out_ += "null";
        return;
    }
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    const std::string_view digits(buf, static_cast<std::size_t>(end - buf));
    out_ += digits;
    // The shortest form of 3.0f is "3", which becomes "3.0"; "1.5" and "1e+20" contain other
    // characters and stay as they are.
    if (digits.find_first_not_of("-0123456789") == std::string_view::npos) out_ += ".0";
}

void append_quoted(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : s) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

}  // namespace vc::jsonio
