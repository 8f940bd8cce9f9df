#include "update/hex.h"
#include "update/manifest.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vc::update {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kBase = "https://updates.example.test/chat";
const std::string kManifest = R"({"version": "1.4.0", "date": "2025-02-01", )"
                              R"("url": "https://updates.example.test/chat/download/setup.exe", "size": 4096, )"
                              R"("sha256": "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"})";

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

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

    Bytes public_key() const {
        Bytes raw(32);
        std::size_t size = raw.size();
        if (EVP_PKEY_get_raw_public_key(key_.get(), raw.data(), &size) != 1) return {};
        return raw;
    }

    Bytes sign(std::string_view message) const {
        const std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
        Bytes signature(64);
        std::size_t size = signature.size();
        if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
            EVP_DigestSign(ctx.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(message.data()),
                           message.size()) != 1) {
            return {};
        }
        return signature;
    }

    // The detached signature file as the server publishes it.
    std::string signature_text(std::string_view message) const { return hex_encode(sign(message)) + "\n"; }

private:
    std::unique_ptr<EVP_PKEY, KeyFree> key_;
};

class ManifestSignature : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(key_.valid()); }

    std::expected<VerifiedRelease, UpdateError> verify(std::string_view manifest, std::string_view signature) const {
        return verify_manifest(bytes_of(manifest), signature, key_.public_key(), kBase);
    }

    SigningKey key_;
};

TEST_F(ManifestSignature, AcceptsTheSignedBytesWithTheSignatureInEitherCase) {
    const auto plain = verify(kManifest, key_.signature_text(kManifest));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->release.size, 4096u);
    EXPECT_EQ(plain->update_class, UpdateClass::normal);

    std::string upper = hex_encode(key_.sign(kManifest));
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_TRUE(verify(kManifest, " \t" + upper + " \r\n"));
}

TEST_F(ManifestSignature, RefusesAnythingButTheSignedBytesAsSignature) {
    const std::string good = hex_encode(key_.sign(kManifest));
    std::string flipped = good;
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    const SigningKey other;
    ASSERT_TRUE(other.valid());

    struct Case {
        const char* what;
        std::string manifest;
        std::string signature;
        Bytes public_key;
    };
    const Case cases[] = {
        {"a trailing LF not signed", kManifest + "\n", good, key_.public_key()},
        {"126 digits", kManifest, good.substr(0, 126), key_.public_key()},
        {"130 digits", kManifest, good + "00", key_.public_key()},
        {"an odd number of digits", kManifest, good.substr(0, 127), key_.public_key()},
        {"not hexadecimal", kManifest, "x" + good.substr(1), key_.public_key()},
        {"one digit changed", kManifest, flipped, key_.public_key()},
        {"empty", kManifest, "", key_.public_key()},
        {"another key's signature", kManifest, hex_encode(other.sign(kManifest)), key_.public_key()},
        {"no public key", kManifest, good, {}},
        {"a broken manifest badly signed", "{", good, key_.public_key()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(verify_manifest(bytes_of(c.manifest), c.signature, c.public_key, kBase),
                  std::unexpected(UpdateError::signature))
            << c.what;
    }
}

TEST_F(ManifestSignature, SignedButDamagedManifestsAreFileErrors) {
    const std::string damaged[] = {
        "{",
        "\xFF" + kManifest,
        kManifest + "x",
        std::string(kManifest).replace(kManifest.find("4096"), 4, "0"),
        std::string(kManifest).replace(kManifest.find("/download/"), 10, "/dl/"),
    };
    for (const auto& manifest : damaged) {
        EXPECT_EQ(verify(manifest, key_.signature_text(manifest)), std::unexpected(UpdateError::file)) << manifest;
    }
}

}  // namespace
}  // namespace vc::update
