// SHA-256 and Ed25519 (platform/crypto.h) on Windows: SHA-256 from BCrypt, Ed25519 from libgcrypt (linked in
// statically), since BCrypt has no Ed25519.
// [x] SHA-256 in pieces and in one call (BCRYPT_SHA256_ALGORITHM)
// [x] pure Ed25519 verification, RFC 8032 (gcry_pk_verify with the eddsa flags); S >= L and y >= p refused
// [ ] keys whose y is below 2^192 (their last eight bytes zero) are refused, valid or not: libgcrypt 1.10 aborts
//     on them. No generated key is one (odds 2^-64); the neutral point (y = 1) is, which the Linux side accepts
//     with R = neutral, S = 0, as RFC 8032 allows.
// [ ] signing, Ed25519ph and Ed25519ctx: not needed for checking updates
#include "platform/crypto.h"

#include <windows.h>
#include <bcrypt.h>
#include <gcrypt.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace vc::platform {
namespace {

// Opened once and kept for the life of the process: BCrypt allows hashes on one provider from any thread.
BCRYPT_ALG_HANDLE sha256_provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) std::abort();
        return handle;
    }();
    return provider;
}

// libgcrypt must be initialised once before any other call. No secret keys are handled, so no secure memory.
bool gcrypt_ready() {
    static const bool ready = [] {
        if (gcry_check_version(GCRYPT_VERSION) == nullptr) return false;
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return ready;
}

struct ReleaseSexp {
    void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
};
using Sexp = std::unique_ptr<std::remove_pointer_t<gcry_sexp_t>, ReleaseSexp>;

// libgcrypt 1.10 ends the process ("mulm_25519: different sizes") on a key whose top 64-bit word is zero: it
// reads y into fewer words than its curve arithmetic insists on.
bool key_fills_top_word(std::span<const std::uint8_t> key) {
    return std::any_of(key.begin() + 24, key.end(), [](std::uint8_t b) { return b != 0; });
}

// RFC 8032 refuses S >= L, the group order; libgcrypt 1.10 takes S + L as S. (It refuses y >= p itself.)
bool scalar_below_order(std::span<const std::uint8_t> s) {
    static constexpr std::uint8_t kOrder[32] = {
        0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
    // Little-endian: compare from the last byte.
    for (std::size_t i = std::size(kOrder); i-- > 0;) {
        if (s[i] != kOrder[i]) return s[i] < kOrder[i];
    }
    return false;
}

template <typename... Args>
Sexp build_sexp(const char* format, Args... args) {
    gcry_sexp_t sexp = nullptr;
    if (gcry_sexp_build(&sexp, nullptr, format, args...) != 0) {
        gcry_sexp_release(sexp);
        return nullptr;
    }
    return Sexp{sexp};
}

}  // namespace

struct Sha256::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
};

// A hash that cannot start or take bytes means no memory or a broken system: nothing a caller could recover.
// BCrypt keeps the hash object's memory itself (null buffer).
Sha256::Sha256() : state_(new State) {
    if (!BCRYPT_SUCCESS(BCryptCreateHash(sha256_provider(), &state_->hash, nullptr, 0, nullptr, 0, 0))) std::abort();
}

Sha256::~Sha256() {
    BCryptDestroyHash(state_->hash);
    delete state_;
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
    // BCrypt counts in ULONG, 32 bits on Windows.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), ULONG_MAX);
        // BCryptHashData does not write to its input; the missing const is only its signature's.
        auto* data = const_cast<PUCHAR>(bytes.data());
        if (!BCRYPT_SUCCESS(BCryptHashData(state_->hash, data, static_cast<ULONG>(piece), 0))) std::abort();
        bytes = bytes.subspan(piece);
    }
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    if (!BCRYPT_SUCCESS(BCryptFinishHash(state_->hash, digest.data(), digest.size(), 0))) std::abort();
    return digest;
}

bool ed25519_verify(std::span<const std::uint8_t> public_key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t> signature) {
    if (public_key.size() != kEd25519PublicKeySize || signature.size() != kEd25519SignatureSize) return false;
    constexpr int kHalf = kEd25519SignatureSize / 2;
    if (!key_fills_top_word(public_key) || !scalar_below_order(signature.subspan(kHalf))) return false;
    if (message.size() > INT_MAX || !gcrypt_ready()) return false;
    const Sexp key = build_sexp("(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                                static_cast<int>(public_key.size()), public_key.data());
    const Sexp sig =
        build_sexp("(sig-val (eddsa (r %b)(s %b)))", kHalf, signature.data(), kHalf, signature.data() + kHalf);
    const Sexp data = build_sexp("(data (flags eddsa) (hash-algo sha512) (value %b))",
                                 static_cast<int>(message.size()), message.data());
    if (!key || !sig || !data) return false;
    return gcry_pk_verify(sig.get(), data.get(), key.get()) == 0;
}

}  // namespace vc::platform
