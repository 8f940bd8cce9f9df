#include "json/document.h"

#include "unicode/utf8.h"

#include <cstdint>

namespace vc::jsonio {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Recursive descent over RFC 8259; every method returns false at the first byte that does not fit.
class Parser {
public:
    Parser(std::string_view text, DuplicateKeys duplicates) : text_(text), duplicates_(duplicates) {}

    bool document(Value& out) {
        skip_white_space();
        if (!value(out)) return false;
        skip_white_space();
        return pos_ == text_.size();
    }

private:
    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    bool take(char c) {
        if (!at(c)) return false;
        ++pos_;
        return true;
    }

    void skip_white_space() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++pos_;
        }
    }

    bool value(Value& out) {
        if (pos_ >= text_.size()) return false;
        switch (text_[pos_]) {
        case '{': return object(out);
        case '[': return array(out);
        case '"': {
            std::string s;
            if (!string(s)) return false;
            out = Value(std::move(s));
            return true;
        }
        case 't': return word("true", Value(true), out);
        case 'f': return word("false", Value(false), out);
        case 'n': return word("null", Value(), out);
        default: return number(out);
        }
    }

    bool word(std::string_view spelled, Value meaning, Value& out) {
        if (!text_.substr(pos_).starts_with(spelled)) return false;
        pos_ += spelled.size();
        out = std::move(meaning);
        return true;
    }

    // The items of an object or an array up to its closing bracket, separated by commas; read_item reads one.
    template <class ReadItem>
    bool items(char close, ReadItem read_item) {
        if (++depth_ > kMaxDepth) return false;
        ++pos_;
        skip_white_space();
        if (!take(close)) {
            do {
                skip_white_space();
                if (!read_item()) return false;
                skip_white_space();
            } while (take(','));
            if (!take(close)) return false;
        }
        --depth_;
        return true;
    }

    bool object(Value& out) {
        Object members;
        const bool read = items('}', [&] {
            std::string key;
            Value member;
            if (!string(key)) return false;
            skip_white_space();
            if (!take(':')) return false;
            skip_white_space();
            if (!value(member)) return false;
            const bool first = members.insert_or_assign(std::move(key), std::move(member)).second;
            return first || duplicates_ == DuplicateKeys::keep_last;
        });
        if (read) out = Value(std::move(members));
        return read;
    }

    bool array(Value& out) {
        Array elements;
        const bool read = items(']', [&] { return value(elements.emplace_back()); });
        if (read) out = Value(std::move(elements));
        return read;
    }

    bool digits() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
        return pos_ > start;
    }

    bool number(Value& out) {
        const std::size_t start = pos_;
        take('-');
        if (!take('0') && !digits()) return false;
        if (take('.') && !digits()) return false;
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        out = Value(Number{std::string(text_.substr(start, pos_ - start))});
        return true;
    }

    bool hex4(char32_t& unit) {
        if (text_.size() - pos_ < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hex_digit(text_[pos_++]);
            if (d < 0) return false;
            unit = unit << 4 | static_cast<char32_t>(d);
        }
        return true;
    }

    // After "\u": one escape, or a surrogate pair of two; a lone surrogate has no character to stand for.
    bool unicode_escape(std::string& out) {
        char32_t cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low = 0;
            if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        unicode::append_utf8(out, cp);
        return true;
    }

    bool escape(std::string& out) {
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_++];
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': return unicode_escape(out);
        default: return false;
        }
    }

    bool string(std::string& out) {
        if (!take('"')) return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            } else {
                out += c;
            }
        }
        return false;
    }

    std::string_view text_;
    DuplicateKeys duplicates_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

std::optional<Value> parse_document(std::string_view text, DuplicateKeys duplicates) {
    // Outside strings every byte must be ASCII anyway, so checking the whole text covers the strings.
    if (!unicode::is_valid_utf8(text)) return std::nullopt;
    Value doc;
    if (!Parser(text, duplicates).document(doc)) return std::nullopt;
    return doc;
}

std::string_view skip_byte_order_marks(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    while (text.starts_with(bom)) text.remove_prefix(bom.size());
    return text;
}

}  // namespace vc::jsonio
