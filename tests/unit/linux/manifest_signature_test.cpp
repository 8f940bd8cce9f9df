/*
 * Checks which signed update manifests verify_manifest accepts and which error the others get. The
 * fixture makes a fresh key for each test, signs the manifest text with it and passes text,
 * signature and public key on through verify(). Two kinds of failure are kept apart: a signature
 * that does not fit the bytes gives UpdateError::signature, while a properly signed but unusable
 * manifest gives UpdateError::file. SetUp must find the key valid before a test body runs, as a
 * fatal failure there skips the body.
 */
#include "update/hex.h"
#include "update/manifest.h"

#include "support/linux/signing_key.h"

#include <gtest/gtest.h>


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
// Several tests edit this text by searching for "4096" and "/download/", so both must stay in it.
// Its url also has to begin with kBase.
const std::string kManifest = R"({"version": "1.4.0", "date": "2025-02-01", )"
                              R"("url": "https://updates.example.test/chat/download/setup.exe", "size": 4096, )"
                              R"("sha256": "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"})";

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

class ManifestSignature : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(key_.valid()); }

    std::expected<VerifiedRelease, UpdateError> verify(std::string_view manifest, std::string_view signature) const {
        return verify_manifest(bytes_of(manifest), signature, key_.public_key(), kBase);
    }

    test::SigningKey key_;
};

TEST_F(ManifestSignature, AcceptsTheSignedBytesWithTheSignatureInEitherCase) {
    const auto plain = verify(kManifest, key_.signature_text(kManifest));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->release.size, 4096u);
    EXPECT_EQ(plain->update_class, UpdateClass::normal);

    std::string upper = hex_encode(key_.sign(kManifest));
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF.
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // Blanks before the digits and a line end after them are tolerated, as in a signature read
    // from a text file.
    EXPECT_TRUE(verify(kManifest, " \t" + upper + " \r\n"));
}

TEST_F(ManifestSignature, RefusesAnythingButTheSignedBytesAsSignature) {
    const std::string good = hex_encode(key_.sign(kManifest));
    std::string flipped = good;
    // Puts in a digit that surely differs yet is still hexadecimal: '0' becomes '1', anything else
    // becomes '0'. The case thus reaches the comparison and does not fail as bad text.
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    const test::SigningKey other;
    ASSERT_TRUE(other.valid());

    struct Case {
        const char* what;
        std::string manifest;
        std::string signature;
        Bytes public_key;
    };
    // 126 and 130 digits are even counts, so they must be refused for their length and not for a
    // half byte, as 127 could be. The last case pairs an unparsable manifest with a signature made
    // for another text: the answer must be the signature error, which shows that the signature is
    // judged before the content.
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
        // Calls verify_manifest directly because the fixture's verify() would fix the key, which
        // varies here.
        EXPECT_EQ(verify_manifest(bytes_of(c.manifest), c.signature, c.public_key, kBase),
                  std::unexpected(UpdateError::signature))
            << c.what;
    }
}

TEST_F(ManifestSignature, SignedButDamagedManifestsAreFileErrors) {
    // In order: cut short, a leading byte that is not UTF-8, text after the closing brace, a size
    // of 0, and a url outside the download folder.
    const std::string damaged[] = {
        "{",
        "\xFF" + kManifest,
        kManifest + "x",
        std::string(kManifest).replace(kManifest.find("4096"), 4, "0"),
        std::string(kManifest).replace(kManifest.find("/download/"), 10, "/dl/"),
    };
    for (const auto& manifest : damaged) {
        // The signature is made over the damaged text itself, so it fits and only the content can
        // be at fault.
        EXPECT_EQ(verify(manifest, key_.signature_text(manifest)), std::unexpected(UpdateError::file)) << manifest;
    }
}

}  // namespace
}  // namespace vc::update
