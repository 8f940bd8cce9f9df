#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc::jsonio {

// Writes pretty-printed JSON in the layout of the program's own files: two spaces per level, "key": value, one
// member or element per line, "{}" and "[]" when empty, and no newline after the last closing bracket.
class JsonWriter {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view name);

    void value(bool b);
    void value(std::int64_t n);
    void value(std::uint64_t n);
    void value(std::string_view s);
    void value(const char* s) { value(std::string_view(s)); }
    // Shortest text that reads back as the same 32-bit float; whole numbers keep ".0"; non-finite becomes null.
    void value_f32(float f);

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    struct Level {
        bool object;
        bool empty = true;
    };
    void begin_value();
    void open(char bracket, bool object);
    void close(char bracket);
    void newline_and_indent();

    std::string out_;
    std::vector<Level> levels_;
    bool after_key_ = false;
};

// Appends s as a quoted JSON string with the short escapes and \u00xx for other control characters.
void append_quoted(std::string& out, std::string_view s);

}  // namespace vc::jsonio
