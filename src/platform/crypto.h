#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// SHA-256 and Ed25519 signature checks for the signed updates, from the system's crypto library.
namespace vc::platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// A SHA-256 over data handed in pieces. Not copyable; one hash per object.
class Sha256 {
public:
    Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    ~Sha256();

    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything handed in; the object is spent afterwards.
    Sha256Digest finish();

private:
    struct State;
    State* state_;
};

Sha256Digest sha256(std::span<const std::uint8_t> bytes);

inline constexpr std::size_t kEd25519PublicKeySize = 32;
inline constexpr std::size_t kEd25519SignatureSize = 64;

// True only for a valid signature of `message` by `public_key` (RFC 8032, pure Ed25519). Wrong sizes, a malformed
// key and every library failure count as invalid.
bool ed25519_verify(std::span<const std::uint8_t> public_key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t> signature);

}  // namespace vc::platform
