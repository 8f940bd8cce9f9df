/*
 * Normalises terms for matching; the cut can leave a space at the end, which the second trim
 * removes.
 */
#include "chat/terms.h"

#include "unicode/case.h"
#include "unicode/utf8.h"
#include "unicode/white_space.h"

namespace vc::chat {

std::string normalize_term(std::string_view text) {
    const std::string lower = unicode::to_lower(unicode::trim(text));
    const std::string_view view = lower;
    return std::string(unicode::trim(view.substr(0, unicode::prefix_bytes(view, kTermMaxChars))));
}

}  // namespace vc::chat
