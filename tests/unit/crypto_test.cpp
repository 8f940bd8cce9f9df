/*
 * Checks SHA-256 and Ed25519 verification against published vectors and against deliberately
 * damaged input. Hex text is turned into bytes for the calls, and digests are turned back into hex
 * so that a failure is readable. The hash tests feed the same message whole and in pieces and
 * expect one digest. The signature tests first show that the vectors are accepted, then change a
 * bit, a length or an encoding and expect a refusal, so the acceptance test is what gives the
 * refusals their meaning.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Expects lower-case digits in pairs: "d7" gives 13 << 4 | 7 = 215. Other characters are not
// detected, and an unpaired last digit is dropped.
Bytes from_hex(std::string_view hex) {
    const auto nibble = [](char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
    Bytes bytes;
    // Comparing i + 1 with the size, rather than i with size - 1, keeps empty text from wrapping
    // below zero.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
    return bytes;
}

// Writes the high half of a byte first, in lower case, to match the expected digests letter for
// letter: 0xba becomes "ba".
std::string to_hex(const Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t b : digest) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// A view, not a copy: the text must stay alive and unchanged for as long as the span is used.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, GivesTheFips180Digests) {
    struct Case {
        std::string_view message;
        std::string_view digest;
    };
    // The lengths matter: no data at all, a short block, and 56 bytes, where the padding byte and
    // the 8-byte length no longer fit (56 + 9 = 65) and a second block is needed.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(to_hex(sha256(bytes_of(c.message))), c.digest);
        // The same bytes one at a time, with empty pieces between them.
        Sha256 hash;
        for (const char ch : c.message) {
            // The view points at the loop variable, which is gone after this turn, so update has
            // to absorb the byte before it returns. For the empty message the loop never runs and
            // finish works on an untouched hash.
            hash.update(bytes_of(std::string_view(&ch, 1)));
            hash.update({});
        }
        EXPECT_EQ(to_hex(hash.finish()), c.digest);
    }
}

TEST(Sha256, StreamsAMillionBytesInUnevenPieces) {
    const std::string million(1'000'000, 'a');
    constexpr std::string_view kDigest = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    // Pieces that end inside, exactly at and just past the 64-byte blocks.
    const std::size_t sizes[] = {1, 63, 64, 65, 127, 4096, 55, 56, 9999, 0, 3};
    Sha256 hash;
    std::size_t at = 0;
    // The sizes repeat, 14529 bytes a round. After 68 rounds 12028 bytes remain; eight more pieces
    // take 4527, and the 9999 piece is cut to the last 7501. The zero entry does not advance at,
    // but i still moves on, so the loop ends.
    for (std::size_t i = 0; at < million.size(); ++i) {
        const std::size_t size = std::min(sizes[i % std::size(sizes)], million.size() - at);
        hash.update(bytes_of(std::string_view(million).substr(at, size)));
        at += size;
    }
    EXPECT_EQ(to_hex(hash.finish()), kDigest);
    EXPECT_EQ(to_hex(sha256(bytes_of(million))), kDigest);
}

// A known-good triple. The key has 32 bytes; the signature has 64, the point R in the first half
// and the scalar S in the second, both little-endian. The flips and the carry addition below index
// into that layout.
struct Vector {
    const char* name;
    Bytes key;
    Bytes message;
    Bytes signature;
};

// RFC 8032 section 7.1, TEST 1, 2, 3 and 1024.
std::vector<Vector> rfc8032_vectors() {
    return {
        {"TEST 1", from_hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"), {},
         from_hex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                  "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b")},
        {"TEST 2", from_hex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c"), from_hex("72"),
         from_hex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
                  "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00")},
        {"TEST 3", from_hex("fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025"), from_hex("af82"),
         from_hex("6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
                  "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a")},
        {"TEST 1024", from_hex("278117fc144c72340f67d0f2316e8386ceffbf2b2428c9c51fef7c597f1d426e"),
         from_hex("08b8b2b733424243760fe426a4b54908632110a66c2f6591eabd3345e3e4eb98fa6e264bf09efe12ee50f8f54e9f77b1"
                  "e355f6c50544e23fb1433ddf73be84d879de7c0046dc4996d9e773f4bc9efe5738829adb26c81b37c93a1b270b20329d"
                  "658675fc6ea534e0810a4432826bf58c941efb65d57a338bbd2e26640f89ffbc1a858efcb8550ee3a5e1998bd177e93a"
                  "7363c344fe6b199ee5d02e82d522c4feba15452f80288a821a579116ec6dad2b3b310da903401aa62100ab5d1a36553e"
                  "06203b33890cc9b832f79ef80560ccb9a39ce767967ed628c6ad573cb116dbefefd75499da96bd68a8a97b928a8bbc10"
                  "3b6621fcde2beca1231d206be6cd9ec7aff6f6c94fcd7204ed3455c68c83f4a41da4af2b74ef5c53f1d8ac70bdcb7ed1"
                  "85ce81bd84359d44254d95629e9855a94a7c1958d1f8ada5d0532ed8a5aa3fb2d17ba70eb6248e594e1a2297acbbb39d"
                  "502f1a8c6eb6f1ce22b3de1a1f40cc24554119a831a9aad6079cad88425de6bde1a9187ebb6092cf67bf2b13fd65f270"
                  "88d78b7e883c8759d2c4f5c65adb7553878ad575f9fad878e80a0c9ba63bcbcc2732e69485bbc9c90bfbd62481d9089b"
                  "eccf80cfe2df16a2cf65bd92dd597b0707e0917af48bbb75fed413d238f5555a7a569d80c3414a8d0859dc65a46128ba"
                  "b27af87a71314f318c782b23ebfe808b82b0ce26401d2e22f04d83d1255dc51addd3b75a2b1ae0784504df543af8969b"
                  "e3ea7082ff7fc9888c144da2af58429ec96031dbcad3dad9af0dcbaaaf268cb8fcffead94f3c7ca495e056a9b47acdb7"
                  "51fb73e666c6c655ade8297297d07ad1ba5e43f1bca32301651339e22904cc8c42f58c30c04aafdb038dda0847dd988d"
                  "cda6f3bfd15c4b4c4525004aa06eeff8ca61783aacec57fb3d1f92b0fe2fd1a85f6724517b65e614ad6808d6f6ee34df"
                  "f7310fdc82aebfd904b01e1dc54b2927094b2db68d6f903b68401adebf5a7e08d78ff4ef5d63653a65040cf9bfd4aca7"
                  "984a74d37145986780fc0b16ac451649de6188a7dbdf191f64b5fc5e2ab47b57f7f7276cd419c17a3ca8e1b939ae49e4"
                  "88acba6b965610b5480109c8b17b80e1b7b750dfc7598d5d5011fd2dcc5600a32ef5b52a1ecc820e308aa342721aac09"
                  "43bf6686b64b2579376504ccc493d97e6aed3fb0f9cd71a43dd497f01f17c0e2cb3797aa2a2f256656168e6c496afc5f"
                  "b93246f6b1116398a346f1a641f3b041e989f7914f90cc2c7fff357876e506b50d334ba77c225bc307ba537152f3f161"
                  "0e4eafe595f6d9d90d11faa933a15ef1369546868a7f3a45a96768d40fd9d03412c091c6315cf4fde7cb68606937380d"
                  "b2eaaa707b4c4185c32eddcdd306705e4dc1ffc872eeee475a64dfac86aba41c0618983f8741c5ef68d3a101e8a3b8ca"
                  "c60c905c15fc910840b94c00a0b9d0"),
         from_hex("0aab4c900501b3e24d7cdf4663326a3a87df5e4843b2cbdb67cbf6e460fec350"
                  "aa5371b1508f9f4528ecea23c436d94b5e8fcd4f681e30a6ac00a9704a188a03")},
    };
}

TEST(Ed25519, AcceptsTheRfc8032Vectors) {
    for (const Vector& v : rfc8032_vectors()) {
        SCOPED_TRACE(v.name);
        // Sizes are asserted first, so a damaged hex constant shows up as a wrong length and not
        // as a puzzling refusal.
        ASSERT_EQ(v.key.size(), kEd25519PublicKeySize);
        ASSERT_EQ(v.signature.size(), kEd25519SignatureSize);
        EXPECT_TRUE(ed25519_verify(v.key, v.message, v.signature));
    }
    // The vector called 1024 has a message of 1023 bytes; the count catches a lost piece of the
    // long constant.
    EXPECT_EQ(rfc8032_vectors()[3].message.size(), 1023u);
}

TEST(Ed25519, RefusesAnyFlippedBit) {
    enum class Part { message, signature, key };
    struct Flip {
        Part part;
        std::size_t byte;  // counted from the end for the message, so that every vector has it
        std::uint8_t bit;
        const char* what;
    };
    // Bytes 0 to 31 of the signature are R and 32 to 63 are S; bit 0x80 of byte 31 holds the sign
    // of x in R and in the key. Flipping the low bit of byte 63 turns TEST 1's 0x0b into 0x0a,
    // still below the group order's 0x10, so the refusal has to come from the equation and not
    // from the range check.
    const Flip flips[] = {
        {Part::message, 0, 0x01, "last message byte, low bit"},
        {Part::message, 0, 0x80, "last message byte, high bit"},
        {Part::signature, 0, 0x01, "R, first byte"},
        {Part::signature, 31, 0x80, "R, sign of x"},
        {Part::signature, 32, 0x01, "S, lowest bit"},
        {Part::signature, 63, 0x01, "S, top byte"},
        {Part::key, 0, 0x01, "key, first byte"},
        {Part::key, 31, 0x80, "key, sign of x (the negated point)"},
    };
    for (const Vector& v : rfc8032_vectors()) {
        for (const Flip& f : flips) {
            SCOPED_TRACE(std::string(v.name) + ": " + f.what);
            // Fresh copies for each flip, so that exactly one thing is wrong at a time.
            Bytes message = v.message, signature = v.signature, key = v.key;
            switch (f.part) {
                case Part::message:
                    // TEST 1 signs the empty message: the nearest other message is one byte long.
                    if (message.empty()) message.push_back(0);
                    message[message.size() - 1 - f.byte] ^= f.bit;
                    break;
                case Part::signature: signature[f.byte] ^= f.bit; break;
                case Part::key: key[f.byte] ^= f.bit; break;
            }
            EXPECT_FALSE(ed25519_verify(key, message, signature));
        }
    }
}

TEST(Ed25519, RefusesWrongSizes) {
    const Vector v = rfc8032_vectors()[2];
    // Takes its argument by value, so the vector stays intact. The genuine bytes come first and
    // one is appended: code that read only the expected length would accept the result.
    const auto longer = [](Bytes b) {
        b.push_back(0);
        return b;
    };
    const auto shorter = [](Bytes b) {
        b.pop_back();
        return b;
    };
    struct Case {
        const char* what;
        Bytes key;
        Bytes signature;
    };
    const Case cases[] = {
        {"key one byte long", longer(v.key), v.signature},
        {"key one byte short", shorter(v.key), v.signature},
        {"no key", {}, v.signature},
        {"signature one byte long", v.key, longer(v.signature)},
        {"signature one byte short", v.key, shorter(v.signature)},
        {"no signature", v.key, {}},
        {"key and signature swapped", v.signature, v.key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ed25519_verify(c.key, v.message, c.signature));
    }
}

TEST(Ed25519, RefusesDegenerateKeysAndSignatures) {
    const Vector v = rfc8032_vectors()[0];
    // TEST 1's S plus the group order L: the same scalar, but not the reduced encoding RFC 8032 demands.
    const Bytes order = from_hex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
    Bytes unreduced = v.signature;
    // Adds the two little-endian numbers byte by byte. The first step is 0x5f + 0xed = 0x14c: 0x4c
    // is stored and 1 carried into the next byte. The running sum is at most 255 + 255 + 1, so it
    // never outgrows the variable.
    unsigned carry = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        carry += unreduced[32 + i] + order[i];
        unreduced[32 + i] = static_cast<std::uint8_t>(carry);
        carry >>= 8;
    }
    // The sum must fit into the 32 bytes of S, or the signature would hold a different scalar and
    // be refused for the wrong reason.
    ASSERT_EQ(carry, 0u);
    const Bytes zeros(kEd25519SignatureSize, 0);
    // Keys with a small y: a library that reads such a number into fewer words must still answer, not abort.
    const Bytes zero_key(kEd25519PublicKeySize, 0);
    Bytes neutral_key(kEd25519PublicKeySize, 0);  // y = 1
    neutral_key[0] = 1;
    Bytes short_key(kEd25519PublicKeySize, 0xff);  // y < 2^192
    std::fill(short_key.begin() + 24, short_key.end(), 0);
    // y = p + 1 = 2^255 - 18, read modulo p as the neutral point. With R = neutral and S = 0, that key would pass for
    // every message; a reduced encoding is required instead.
    Bytes y_past_p(kEd25519PublicKeySize, 0xff);
    // Little-endian: 2^255 - 1 is 0xff in the low bytes and 0x7f on top, and 17 less turns the
    // lowest byte into 0xee. The clear top bit means sign 0.
    y_past_p[0] = 0xee;
    y_past_p[31] = 0x7f;
    Bytes neutral_signature(kEd25519SignatureSize, 0);
    neutral_signature[0] = 1;
    struct Case {
        const char* what;
        Bytes key;
        Bytes signature;
    };
    const Case cases[] = {
        {"all-zero key", zero_key, v.signature},
        {"neutral point as key", neutral_key, v.signature},
        {"key with its top eight bytes zero", short_key, v.signature},
        {"all-zero signature", v.key, zeros},
        {"S not reduced", v.key, unreduced},
        {"key y beyond the field", y_past_p, neutral_signature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ed25519_verify(c.key, v.message, c.signature));
    }
}

}  // namespace
}  // namespace vc::platform
