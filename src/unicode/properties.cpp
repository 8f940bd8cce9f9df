#include "unicode/properties.h"

#include "unicode/unicode_tables.h"

namespace vc::unicode {

bool is_alphanumeric(char32_t cp) {
    // Chat is mostly ASCII; the generator checks these are still its only ASCII word characters.
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    return tables::contains(tables::alphanumeric, cp);
}

}  // namespace vc::unicode
