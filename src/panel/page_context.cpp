/*
 * Looks up panel texts in the language chosen by `german`.
 */
#include "panel/page_context.h"

#include "texts/text_table.h"

namespace vc::panel {

std::string_view PageContext::text(std::string_view key) const { return texts::lookup_text(german, key); }

}  // namespace vc::panel
