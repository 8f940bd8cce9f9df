/*
 * Builds the filter string for a file dialog, converting UTF-8 to UTF-16 on the way.
 */
#include "platform/file_dialog.h"

#include "unicode/utf8.h"

namespace vc::platform {
namespace {

void append_utf16(std::u16string& out, std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = unicode::decode_next(utf8, pos);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // U+1F600 leaves 0xF600 after the subtraction, giving the surrogates 0xD83D and
            // 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
}

}  // namespace

std::u16string file_dialog_filter(std::string_view type_label, std::string_view extension) {
    std::u16string filter;
    append_utf16(filter, type_label);
    append_utf16(filter, " (*.");
    append_utf16(filter, extension);
    append_utf16(filter, ")");
    filter.push_back(u'\0');
    append_utf16(filter, "*.");
    append_utf16(filter, extension);
    filter.push_back(u'\0');
    // Label and pattern each end in a null; this extra one ends the list, so the nulls must stay
    // part of the string.
    filter.push_back(u'\0');
    return filter;
}

}  // namespace vc::platform
