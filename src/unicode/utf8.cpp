#include "unicode/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vc::unicode {

namespace {

unsigned char byte_at(std::string_view s, std::size_t pos) { return static_cast<unsigned char>(s[pos]); }

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes the sequence that the byte at pos starts needs (0 when it starts none), and how many of them are
// there and fit. The lead byte fixes the length and the allowed range of the second byte, which is where overlong
// forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4) are refused.
struct Sequence {
    std::size_t needed = 0;
    std::size_t matched = 0;
};

Sequence read_sequence(std::string_view s, std::size_t pos) {
    const unsigned char lead = byte_at(s, pos);
    if (lead < 0x80) return {1, 1};
    Sequence seq;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        seq.needed = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        seq.needed = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        seq.needed = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return seq;
    }
    seq.matched = 1;
    if (pos + 1 >= s.size() || byte_at(s, pos + 1) < low || byte_at(s, pos + 1) > high) return seq;
    for (seq.matched = 2; seq.matched < seq.needed && pos + seq.matched < s.size(); ++seq.matched) {
        if (!is_continuation(byte_at(s, pos + seq.matched))) break;
    }
    return seq;
}

// The length of the well-formed sequence starting at pos, or 0 when none starts there.
std::size_t well_formed_length(std::string_view s, std::size_t pos) {
    const Sequence seq = read_sequence(s, pos);
    return seq.matched == seq.needed ? seq.needed : 0;
}

// Decodes a sequence well_formed_length has accepted.
char32_t decode_well_formed(std::string_view s, std::size_t pos, std::size_t length) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = byte_at(s, pos) & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte_at(s, pos + i) & 0x3F);
    return cp;
}

// Eight bytes at a time: chat text is mostly ASCII, and this is the common case of validation and prefix counts.
bool next_eight_are_ascii(std::string_view s, std::size_t pos) {
    std::uint64_t block;
    std::memcpy(&block, s.data() + pos, sizeof block);
    return (block & 0x8080808080808080ULL) == 0;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (s.size() - pos >= 8 && next_eight_are_ascii(s, pos)) {
            pos += 8;
            continue;
        }
        const std::size_t length = well_formed_length(s, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

char32_t decode_next(std::string_view s, std::size_t& pos) {
    const std::size_t length = well_formed_length(s, pos);
    if (length == 0) {
        ++pos;
        return kReplacementCharacter;
    }
    const char32_t cp = decode_well_formed(s, pos, length);
    pos += length;
    return cp;
}

char32_t decode_prev(std::string_view s, std::size_t& pos) {
    // A well-formed sequence ending at pos starts with a lead byte, which can never sit inside another sequence,
    // so finding one here gives the same unit a forward walk gives; otherwise the last byte stands alone.
    if (is_continuation(byte_at(s, pos - 1))) {
        for (std::size_t length = 2; length <= 4 && length <= pos; ++length) {
            const std::size_t start = pos - length;
            if (!is_continuation(byte_at(s, start))) {
                if (well_formed_length(s, start) != length) break;
                pos = start;
                return decode_well_formed(s, start, length);
            }
        }
    }
    --pos;
    const unsigned char last = byte_at(s, pos);
    return last < 0x80 ? static_cast<char32_t>(last) : kReplacementCharacter;
}

void append_utf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t prefix_bytes(std::string_view s, std::size_t max_code_points) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < max_code_points && pos < s.size(); ++count) {
        const std::size_t length = well_formed_length(s, pos);
        pos += length == 0 ? 1 : length;
    }
    return pos;
}

std::string to_valid_utf8(std::string_view s) {
    if (is_valid_utf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t pos = 0; pos < s.size();) {
        const Sequence seq = read_sequence(s, pos);
        if (seq.needed != 0 && seq.matched == seq.needed) {
            out.append(s.substr(pos, seq.needed));
            pos += seq.needed;
        } else {
            append_utf8(out, kReplacementCharacter);
            pos += std::max<std::size_t>(seq.matched, 1);
        }
    }
    return out;
}

}  // namespace vc::unicode
