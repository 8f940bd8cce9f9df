/*
 * Parses manifest text into a release, checks its fields and adds its update class. Each step
 * needs the one before it, and every failure gives the same file error.
 */
#include "update/manifest_read.h"

#include "json/document.h"
#include "unicode/utf8.h"
#include "update/release_checks.h"
#include "update/release_json.h"

#include <utility>

namespace vc::update {

std::expected<VerifiedRelease, UpdateError> read_verified_manifest(std::string_view manifest,
                                                                   std::string_view update_base) {
    const auto refused = std::unexpected(UpdateError::file);
    if (!unicode::is_valid_utf8(manifest)) return refused;
    // Duplicate keys are refused because which of the two values counts would otherwise depend on
    // the reader.
    const auto doc =
        jsonio::parse_document(jsonio::skip_byte_order_marks(manifest), jsonio::DuplicateKeys::refuse);
    if (!doc) return refused;
    auto release = release_from_json(*doc);
    if (!release || !release_fields_valid(*release, update_base)) return refused;
    // Classified first, because the next line moves the release's strings away.
    const UpdateClass update_class = classify_release(*release);
    return VerifiedRelease{std::move(*release), update_class};
}

}  // namespace vc::update
