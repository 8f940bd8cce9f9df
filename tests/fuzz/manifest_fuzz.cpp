// The update manifest after its signature held: reading, field checks and classification.
#include "fuzz_check.h"
#include "unicode/white_space.h"
#include "update/hex.h"
#include "update/manifest_read.h"
#include "update/release_checks.h"
#include "update/versions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vc::update;

constexpr std::string_view kBase = "https://updates.example.test/chat";

// Normalised lines are never empty and never start or end with white space.
void check_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) FUZZ_CHECK(!line.empty() && vc::unicode::trim(line) == line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto result = read_verified_manifest(text, kBase);
    // Leading byte-order marks never change the outcome.
    FUZZ_CHECK(read_verified_manifest("\xEF\xBB\xBF" + std::string(text), kBase).has_value() == result.has_value());
    if (result) {
        const Release& release = result->release;
        FUZZ_CHECK(release_fields_valid(release, kBase));
        FUZZ_CHECK(release.url.starts_with(std::string(kBase) + "/download/"));
        FUZZ_CHECK(result->update_class == classify_release(release));
        FUZZ_CHECK((result->update_class == UpdateClass::not_newer) != is_newer_version(release.version));
        check_lines(release.changelog.de);
        check_lines(release.changelog.en);
    } else {
        FUZZ_CHECK(result.error() == UpdateError::file);
    }

    // The signature's text: whatever decodes encodes back to the same digits in lower case.
    if (const auto bytes = hex_decode(text)) {
        const std::string digits = hex_encode(*bytes);
        FUZZ_CHECK(digits.size() == 2 * bytes->size());
        FUZZ_CHECK(hex_decode(digits) == bytes);
    }
    return 0;
}
