#include "texts/text_field.h"

#include "unicode/utf8.h"
#include "unicode/white_space.h"

namespace vc::texts {

std::string sanitize_text_field(std::string_view text) {
    // Repaired first, so that dropping a control between stray bytes cannot join them into a character.
    const std::string valid = unicode::to_valid_utf8(text);
    const std::string_view repaired = valid;
    std::string kept;
    kept.reserve(repaired.size());
    for (std::size_t pos = 0; pos < repaired.size();) {
        const std::size_t start = pos;
        const char32_t cp = unicode::decode_next(repaired, pos);
        const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        if (!control) kept.append(repaired.substr(start, pos - start));
    }
    const std::string_view trimmed = unicode::trim(kept);
    const std::string_view cut = trimmed.substr(0, unicode::prefix_bytes(trimmed, kTextFieldMaxChars));
    return std::string(unicode::trim(cut));
}

}  // namespace vc::texts
