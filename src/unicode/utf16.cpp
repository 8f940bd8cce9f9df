/*
 * Converts between UTF-8 and UTF-16 one code point at a time, joining or splitting surrogate pairs
 * above U+FFFF.
 */
#include "unicode/utf16.h"

#include "unicode/utf8.h"

namespace vc::unicode {

namespace {

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string utf8_from_utf16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t unit = s[i];
        if (is_high_surrogate(unit) && i + 1 < s.size() && is_low_surrogate(s[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            const char32_t cp = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{s[i + 1]} - 0xDC00);
            append_utf8(out, cp);
            // The low half is already used; reading it again would add a U+FFFD.
            ++i;
        } else {
            // append_utf8 turns a lone surrogate into U+FFFD.
            append_utf8(out, unit);
        }
    }
    return out;
}

std::u16string to_wide(std::string_view utf8) {
    std::u16string out;
    // No code point needs more UTF-16 units than UTF-8 bytes; the extra one is the terminator.
    out.reserve(utf8.size() + 1);
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = decode_next(utf8, pos);
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    // The terminator counts in size(), so an empty input returns one unit.
    out.push_back(u'\0');
    return out;
}

}  // namespace vc::unicode
