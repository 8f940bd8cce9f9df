/*
 * Looks up fixtures by name in fixture_table, as bytes or as a copied string; an unknown or empty
 * name gives an empty result.
 */
#include "support/fixtures.h"

namespace vc::test {

std::span<const unsigned char> fixture_bytes(std::string_view name) {
    for (const auto& [file, bytes] : fixture_table()) {
        if (!file.empty() && file == name) return bytes;
    }
    return {};
}

std::string fixture_text(std::string_view name) {
    const auto bytes = fixture_bytes(name);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace vc::test
