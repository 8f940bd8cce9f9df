#pragma once

#include "update/hex.h"

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An Ed25519 key pair made at test time, signing as the update server does.
namespace vc::test {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// A signing key made for this test alone, as the update server would hold it.
class SigningKey {
public:
    SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

    bool valid() const { return key_ != nullptr; }

    std::vector<std::uint8_t> public_key() const {
        std::vector<std::uint8_t> raw(32);
        std::size_t size = raw.size();
        if (EVP_PKEY_get_raw_public_key(key_.get(), raw.data(), &size) != 1) return {};
        return raw;
    }

    std::vector<std::uint8_t> sign(std::string_view message) const {
        const std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
        std::vector<std::uint8_t> signature(64);
        std::size_t size = signature.size();
        if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
            EVP_DigestSign(ctx.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(message.data()),
                           message.size()) != 1) {
            return {};
        }
        return signature;
    }

    // The detached signature file as the server publishes it.
    std::string signature_text(std::string_view message) const { return update::hex_encode(sign(message)) + "\n"; }

private:
    std::unique_ptr<EVP_PKEY, KeyFree> key_;
};

}  // namespace vc::test
