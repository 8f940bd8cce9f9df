#include "texts/text_field.h"

#include "unicode/utf8.h"
#include "unicode/white_space.h"

namespace vc::texts {

std::string sanitize_text_field(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = unicode::decode_next(text, pos);
        const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        if (!control) kept.append(text.substr(start, pos - start));
    }
    const std::string_view trimmed = unicode::trim(kept);
    const std::string_view cut = trimmed.substr(0, unicode::prefix_bytes(trimmed, kTextFieldMaxChars));
    return std::string(unicode::trim(cut));
}

}  // namespace vc::texts
