/*
 * Takes a manifest from raw bytes to a verified release: decode the signature, check it over the
 * bytes, and only then parse them. The config form just supplies key and base to the other, so
 * both go through the same check.
 */
#include "update/manifest.h"

#include "platform/crypto.h"
#include "update/hex.h"
#include "update/manifest_read.h"

#include <vector>

namespace vc::update {

std::expected<VerifiedRelease, UpdateError> verify_manifest(std::span<const std::uint8_t> manifest,
                                                            std::string_view signature_text,
                                                            std::span<const std::uint8_t> public_key,
                                                            std::string_view update_base) {
    const auto signature = hex_decode(signature_text);
    // The order matters: the optional is tested before it is dereferenced, and the length before
    // the signature reaches the verifier. All three failures give the same error.
    if (!signature || signature->size() != platform::kEd25519SignatureSize ||
        !platform::ed25519_verify(public_key, manifest, *signature)) {
        return std::unexpected(UpdateError::signature);
    }
    // A view of the very bytes that were verified, not a copy.
    const std::string_view text(reinterpret_cast<const char*>(manifest.data()), manifest.size());
    return read_verified_manifest(text, update_base);
}

std::expected<VerifiedRelease, UpdateError> verify_manifest(std::span<const std::uint8_t> manifest,
                                                            std::string_view signature_text,
                                                            const UpdateConfig& config) {
    const std::vector<std::uint8_t> key = hex_decode(config.public_key_hex).value_or(std::vector<std::uint8_t>{});
    return verify_manifest(manifest, signature_text, key, config.base);
}

}  // namespace vc::update
