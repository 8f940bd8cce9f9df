#pragma once

#include "update/release.h"
#include "update/update_config.h"
#include "update/update_error.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

namespace vc::update {

// The one gate for every manifest the program acts on. signature_text is the detached signature file: 64 bytes as
// hexadecimal, white space around it allowed. The Ed25519 signature must hold for the manifest bytes exactly as
// received before any of them is read; then read_verified_manifest decides. signature or file on failure.
std::expected<VerifiedRelease, UpdateError> verify_manifest(std::span<const std::uint8_t> manifest,
                                                            std::string_view signature_text,
                                                            std::span<const std::uint8_t> public_key,
                                                            std::string_view update_base);

// The same with the configured key and base; a key that does not decode makes every signature fail.
std::expected<VerifiedRelease, UpdateError> verify_manifest(std::span<const std::uint8_t> manifest,
                                                            std::string_view signature_text,
                                                            const UpdateConfig& config);

}  // namespace vc::update
