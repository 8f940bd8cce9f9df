/*
 * Hashes one whole buffer through a Sha256 made for that call.
 */
#include "platform/crypto.h"

namespace vc::platform {

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hash.finish();
}

}  // namespace vc::platform
