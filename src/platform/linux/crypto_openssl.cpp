// SHA-256 and Ed25519 (platform/crypto.h) through OpenSSL 3's EVP interface.
// [x] SHA-256 in pieces and in one call (EVP_sha256)
// [x] pure Ed25519 verification, RFC 8032 (EVP_PKEY_ED25519, one-shot EVP_DigestVerify); S >= L and y >= p refused
// [ ] signing, Ed25519ph and Ed25519ctx: not needed for checking updates
#include "platform/crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vc::platform {
namespace {

struct FreeMdCtx {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct FreePkey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, FreeMdCtx>;
using Pkey = std::unique_ptr<EVP_PKEY, FreePkey>;

// OpenSSL 3.0 reads a key's y modulo p, so it takes 2^255 - 18 for the neutral point; RFC 8032 refuses any
// y >= p = 2^255 - 19. (OpenSSL itself refuses S >= L.)
bool key_y_below_p(std::span<const std::uint8_t> key) {
    if ((key[31] & 0x7f) != 0x7f || key[0] < 0xed) return true;
    return std::any_of(key.begin() + 1, key.begin() + 31, [](std::uint8_t b) { return b != 0xff; });
}

}  // namespace

struct Sha256::State {
    MdCtx ctx{EVP_MD_CTX_new()};
};

// A digest that cannot start or take bytes means no memory or a broken library: nothing a caller could recover.
Sha256::Sha256() : state_(new State) {
    if (!state_->ctx || EVP_DigestInit_ex(state_->ctx.get(), EVP_sha256(), nullptr) != 1) std::abort();
}

Sha256::~Sha256() { delete state_; }

void Sha256::update(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (EVP_DigestUpdate(state_->ctx.get(), bytes.data(), bytes.size()) != 1) std::abort();
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(state_->ctx.get(), digest.data(), &size) != 1 || size != digest.size()) std::abort();
    return digest;
}

bool ed25519_verify(std::span<const std::uint8_t> public_key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t> signature) {
    if (public_key.size() != kEd25519PublicKeySize || signature.size() != kEd25519SignatureSize) return false;
    if (!key_y_below_p(public_key)) return false;
    const Pkey key{EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size())};
    const MdCtx ctx{EVP_MD_CTX_new()};
    if (!key || !ctx) return false;
    // Ed25519 hashes the message itself: no digest is named, and the message goes in one call.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

}  // namespace vc::platform
