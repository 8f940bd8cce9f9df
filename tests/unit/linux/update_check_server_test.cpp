/*
 * Runs the update check over real HTTP against a loopback server and looks at both sides of it:
 * what the check reports and which requests it sent. A test registers answers for the manifest and
 * its signature, starts a check on the fixture's updater, and takes the CheckDone event from the
 * updater's receiver. The updater's cache decides whether the manifest request is conditional. The
 * event hands a cache back, but the fixture does not store it, so a test that wants it used next
 * must assign it. The server keeps its request log for the whole test, so counts add up over
 * several checks.
 */
#include "support/linux/fake_http_server.h"
#include "support/linux/signing_key.h"
#include "update/hex.h"
#include "update/update_check.h"
#include "update/updater.h"

#include <gtest/gtest.h>


#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vc::update {
namespace {

using test::FakeHttpRequest;
using test::FakeHttpResponse;
using test::FakeHttpServer;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr const char* kManifestPath = "/chat/updates/latest.json";
constexpr const char* kSignaturePath = "/chat/updates/latest.json.sig";
// The quotes belong to the ETag value itself, and the client has to send them back unchanged in
// If-None-Match.
constexpr const char* kEtag = "\"v1\"";
constexpr const char* kLastModified = "Sat, 01 Feb 2025 10:00:00 GMT";

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Takes the response by value, so the caller's own answer gains no headers.
FakeHttpResponse with_validators(FakeHttpResponse response) {
    response.headers.emplace_back("ETag", kEtag);
    response.headers.emplace_back("Last-Modified", kLastModified);
    return response;
}

// The updater pointed at a loopback server of its own, trusting a key made for the test.
class UpdateCheckServer : public testing::Test {
protected:
    // The base address exists only once server_ has been built, so the config is filled here. A
    // fatal failure in SetUp keeps the test body from running with an unusable key.
    void SetUp() override {
        ASSERT_TRUE(key_.valid());
        updater_.config.base = server_.url("/chat");
        updater_.config.public_key_hex = hex_encode(key_.public_key());
        updater_.config.connect_timeout = 5s;
    }

    // The download address sits under the configured base, as the server's own address is only
    // known at run time. Size and digest describe no real file: no test here answers that path.
    std::string manifest(std::string_view version = "1.4.0") const {
        return R"({"version": ")" + std::string(version) + R"(", "date": "2025-02-01", "url": ")" +
               server_.url("/chat/download/setup.exe") +
               R"(", "size": 4096, "sha256": "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"})";
    }

    // Signs the exact bytes given. One added newline is enough to make the check report a
    // signature error.
    std::string sign(std::string_view message) const { return key_.signature_text(message); }

    // Overwrites the body of manifest_answer but keeps its other fields. The signature is made
    // from the same text, so the two answers always match; only the manifest carries validators.
    void serve(const std::string& manifest_text, FakeHttpResponse manifest_answer = {}) {
        manifest_answer.body = manifest_text;
        server_.on(kManifestPath, with_validators(std::move(manifest_answer)));
        server_.on(kSignaturePath, FakeHttpResponse::text(sign(manifest_text)));
    }

    // A cache as a check against this server would have left it.
    ManifestCache cache_of(const std::string& manifest_text) const {
        // The signature is computed anew here, so comparing this with a cache from a check relies
        // on the key giving the same text for the same message.
        return {kEtag, kLastModified, bytes_of(manifest_text), bytes_of(sign(manifest_text))};
    }

    // Starts one check and waits for its event. std::get throws if the event is of another kind,
    // which fails the test.
    CheckDone check(bool manual = false, bool first_today = false) {
        start_update_check(updater_, manual, first_today);
        auto event = updater_.receiver->receive();
        // A start is dropped while checking is set, so without this reset a second check() in the
        // same test would wait for an event that never comes.
        updater_.checking = false;
        return std::get<CheckDone>(std::move(*event));
    }

    // Matches on the path without the query, so a manifest request with ?d=1 is found too. The
    // result is in the server's order, and callers use back() for the latest request, which needs
    // at least one match.
    std::vector<FakeHttpRequest> requests_to(std::string_view path) const {
        std::vector<FakeHttpRequest> found;
        for (auto& request : server_.requests()) {
            if (request.path() == path) found.push_back(std::move(request));
        }
        return found;
    }

    // Members are destroyed in reverse order, so the updater goes first, while the server and the
    // key still exist.
    FakeHttpServer server_;
    test::SigningKey key_;
    Updater updater_;
};

TEST_F(UpdateCheckServer, FreshManifestThenNotModifiedReusesTheCache) {
    const std::string text = manifest();
    // The handler refers to the local text, so requests must arrive only while this test body
    // runs.
    server_.on(kManifestPath, [&](const FakeHttpRequest& request) {
        // This 304 carries no validators. The later comparison of both caches therefore shows that
        // the stored ones are kept.
        if (request.header("If-None-Match") == kEtag) return FakeHttpResponse::text("", 304);
        return with_validators(FakeHttpResponse::text(text));
    });
    server_.on(kSignaturePath, FakeHttpResponse::text(sign(text)));

    const CheckDone first = check();
    ASSERT_TRUE(first.result);
    EXPECT_EQ(first.result->release.version, "1.4.0");
    EXPECT_EQ(first.result->update_class, UpdateClass::normal);
    ASSERT_TRUE(first.cache);
    EXPECT_EQ(*first.cache, cache_of(text));
    const auto sent = requests_to(kManifestPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].header("If-None-Match"));
    EXPECT_FALSE(sent[0].header("If-Modified-Since"));
    // A missing header becomes an empty string and fails the prefix test. What follows the opening
    // bracket is left unchecked.
    EXPECT_TRUE(sent[0].header("User-Agent").value_or("").starts_with("VESKORA-Chat/1.3.0 (Windows "));

    // Storing the cache is the caller's job; this makes the next request conditional.
    updater_.cache = first.cache;
    const CheckDone second = check();
    ASSERT_TRUE(second.result);
    EXPECT_EQ(second.result->release.version, "1.4.0");
    EXPECT_EQ(second.cache, first.cache);
    const auto conditional = requests_to(kManifestPath).back();
    EXPECT_EQ(conditional.header("If-Modified-Since"), kLastModified);
    EXPECT_EQ(requests_to(kSignaturePath).size(), 1u) << "a 304 fetches no signature";
}

TEST_F(UpdateCheckServer, SendsOnlyTheValidatorsTheCacheHolds) {
    const std::string text = manifest();
    // These answers ignore the request's validators and send the full manifest each time, so the
    // cases differ only in what the client sends.
    serve(text);
    struct Case {
        const char* etag;
        const char* last_modified;
    };
    // Each validator alone, then a cache that holds a manifest but neither validator.
    const Case cases[] = {{"", kLastModified}, {kEtag, ""}, {"", ""}};
    for (const auto& c : cases) {
        ManifestCache cache = cache_of(text);
        cache.etag = c.etag;
        cache.last_modified = c.last_modified;
        updater_.cache = cache;
        ASSERT_TRUE(check().result);
        const auto request = requests_to(kManifestPath).back();
        // A header that was not sent reads as "", which equals the case's empty validator.
        EXPECT_EQ(request.header("If-None-Match").value_or(""), c.etag);
        EXPECT_EQ(request.header("If-Modified-Since").value_or(""), c.last_modified);
    }
}

TEST_F(UpdateCheckServer, FirstOfDayMarkerGoesOnTheManifestRequestOnly) {
    serve(manifest());
    // The marked check runs first, so the second also shows that the marker does not stick to the
    // updater.
    for (const bool first_today : {true, false}) {
        const CheckDone done = check(false, first_today);
        ASSERT_TRUE(done.result);
        EXPECT_EQ(done.first_today, first_today);
        EXPECT_EQ(requests_to(kManifestPath).back().target,
                  first_today ? "/chat/updates/latest.json?d=1" : "/chat/updates/latest.json");
        EXPECT_EQ(requests_to(kSignaturePath).back().target, kSignaturePath);
    }
}

TEST_F(UpdateCheckServer, BodiesUpToTheirLimitsAreRead) {
    const std::string text = manifest();
    // JSON allows white space after the value, so the padding leaves the manifest readable, and
    // serve() signs it along with the text. The text must be shorter than the limit, as the
    // unsigned subtraction would wrap.
    const std::string padded = text + std::string(kManifestBodyLimit - text.size(), ' ');
    serve(padded);
    EXPECT_TRUE(check().result) << "a manifest of exactly the limit";

    std::string signature = sign(text);
    // Trailing spaces after the signature must be tolerated for this to pass.
    signature.resize(kSignatureBodyLimit, ' ');
    // Registering a path again replaces its earlier answer, here the padded manifest that this
    // signature would not fit.
    server_.on(kManifestPath, FakeHttpResponse::text(text));
    server_.on(kSignaturePath, FakeHttpResponse::text(signature));
    EXPECT_TRUE(check().result) << "a signature file of exactly the limit";
}

TEST_F(UpdateCheckServer, FailuresReportTheirKindAndHandBackTheOldCache) {
    const std::string text = manifest();
    const test::SigningKey other;
    ASSERT_TRUE(other.valid());
    FakeHttpResponse dropped = FakeHttpResponse::text(text);
    dropped.cut = FakeHttpResponse::Cut::Drop;
    dropped.cut_at = 10;
    std::string utf16;
    // Puts a zero byte after each character, which turns ASCII text into little-endian UTF-16
    // without a byte order mark.
    for (const char c : sign(text)) utf16 += std::string{c, '\0'};

    struct Case {
        const char* what;
        FakeHttpResponse manifest;
        FakeHttpResponse signature;
        UpdateError expected;
    };
    // The kinds fall into groups: 403, 404 and 410 mean notfound, server errors and a broken
    // connection mean offline, a body over its limit means file, and bytes that do not fit the
    // signature mean signature. For the oversized bodies, limit + 1 - size spaces bring the total
    // to exactly limit + 1.
    const Case cases[] = {
        {"manifest 404", FakeHttpResponse::text("", 404), FakeHttpResponse::text(sign(text)), UpdateError::notfound},
        {"manifest 403", FakeHttpResponse::text("", 403), FakeHttpResponse::text(sign(text)), UpdateError::notfound},
        {"manifest 410", FakeHttpResponse::text("", 410), FakeHttpResponse::text(sign(text)), UpdateError::notfound},
        {"manifest 500", FakeHttpResponse::text("", 500), FakeHttpResponse::text(sign(text)), UpdateError::offline},
        {"signature 404", FakeHttpResponse::text(text), FakeHttpResponse::text("", 404), UpdateError::notfound},
        {"signature 503", FakeHttpResponse::text(text), FakeHttpResponse::text("", 503), UpdateError::offline},
        {"connection dropped mid-body", dropped, FakeHttpResponse::text(sign(text)), UpdateError::offline},
        {"manifest one byte over", FakeHttpResponse::text(text + std::string(kManifestBodyLimit + 1 - text.size(), ' ')),
         FakeHttpResponse::text(sign(text)), UpdateError::file},
        {"signature one byte over", FakeHttpResponse::text(text),
         FakeHttpResponse::text(sign(text) + std::string(kSignatureBodyLimit + 1 - sign(text).size(), ' ')),
         UpdateError::file},
        {"another key's signature", FakeHttpResponse::text(text), FakeHttpResponse::text(other.signature_text(text)),
         UpdateError::signature},
        {"a signature of other bytes", FakeHttpResponse::text(text + "\n"), FakeHttpResponse::text(sign(text)),
         UpdateError::signature},
        {"a signature file in UTF-16", FakeHttpResponse::text(text), FakeHttpResponse::text(utf16),
         UpdateError::signature},
    };
    // Holds another version than the served text, so a cache wrongly replaced by the new manifest
    // would show.
    const ManifestCache old = cache_of(manifest("1.3.5"));
    for (const auto& c : cases) {
        server_.on(kManifestPath, c.manifest);
        server_.on(kSignaturePath, c.signature);
        updater_.cache = old;
        const CheckDone done = check();
        EXPECT_EQ(done.result, std::unexpected(c.expected)) << c.what;
        EXPECT_EQ(done.cache, old) << c.what;
    }
}

TEST_F(UpdateCheckServer, RedirectsMustEndUnderTheBase) {
    const std::string text = manifest();
    // Serves the very same manifest, whose signature would verify, so a refusal can only come from
    // the address.
    FakeHttpServer elsewhere;
    elsewhere.on(kManifestPath, FakeHttpResponse::text(text));
    server_.on("/chatx/updates/latest.json", FakeHttpResponse::text(text));
    server_.on("/chat/v2/latest.json", FakeHttpResponse::text(text));
    server_.on(kSignaturePath, FakeHttpResponse::text(sign(text)));

    struct Case {
        std::string location;
        bool accepted;
    };
    // The base ends in /chat. The second address begins with the same characters but lies in
    // another folder, so comparing plain text prefixes would wrongly accept it.
    const Case cases[] = {
        {"/chat/v2/latest.json", true},
        {"/chatx/updates/latest.json", false},
        {elsewhere.url(kManifestPath), false},
    };
    for (const auto& c : cases) {
        server_.on(kManifestPath, FakeHttpResponse::redirect(302, c.location));
        const CheckDone done = check();
        if (c.accepted) {
            EXPECT_TRUE(done.result) << c.location;
        } else {
            EXPECT_EQ(done.result, std::unexpected(UpdateError::file)) << c.location;
        }
    }
}

TEST_F(UpdateCheckServer, FollowsThreeRedirectsButNotFour) {
    const std::string text = manifest();
    server_.on(kSignaturePath, FakeHttpResponse::text(sign(text)));
    server_.on("/chat/final.json", FakeHttpResponse::text(text));
    for (const int hops : {3, 4}) {
        // The manifest address leads through hops - 1 intermediate addresses to the final one.
        std::string next = "/chat/final.json";
        // Builds the chain backwards from the final address. For hops = 3, hop3-1 leads to the
        // final one, hop3-2 to hop3-1, and the manifest to hop3-2: three redirects in all.
        for (int i = 1; i < hops; ++i) {
            const std::string hop = "/chat/hop" + std::to_string(hops) + "-" + std::to_string(i);
            server_.on(hop, FakeHttpResponse::redirect(307, next));
            next = hop;
        }
        server_.on(kManifestPath, FakeHttpResponse::redirect(307, next));
        const CheckDone done = check();
        if (hops == 3) {
            EXPECT_TRUE(done.result);
        } else {
            // Too many redirects count as offline, unlike a redirect out of the base, which counts
            // as file.
            EXPECT_EQ(done.result, std::unexpected(UpdateError::offline));
        }
    }
}

// No request validators were sent and there is no stored manifest to reuse, so a 304 cannot be
// answered from anything. The check stops before asking for the signature.
TEST_F(UpdateCheckServer, NotModifiedWithoutCacheIsADamagedAnswer) {
    server_.on(kManifestPath, FakeHttpResponse::text("", 304));
    const CheckDone done = check();
    EXPECT_EQ(done.result, std::unexpected(UpdateError::file));
    EXPECT_FALSE(done.cache);
    EXPECT_TRUE(requests_to(kSignaturePath).empty());
}

TEST_F(UpdateCheckServer, ButtonPressedDuringATimedCheckChangesNothing) {
    serve(manifest());
    updater_.status = static_cast<std::uint8_t>(UpdateError::offline);
    // Calls the start function directly, because check() would clear the checking flag before the
    // second start.
    start_update_check(updater_, false, false);
    start_update_check(updater_, true, true);
    EXPECT_TRUE(updater_.checking);
    EXPECT_FALSE(updater_.manual);
    // Neither start cleared the error: a timed check leaves it, and the manual one was dropped
    // before it could.
    EXPECT_EQ(updater_.status, static_cast<std::uint8_t>(UpdateError::offline));

    const auto event = updater_.receiver->receive();
    // Refers into event, which must stay alive while done is read.
    const CheckDone& done = std::get<CheckDone>(*event);
    EXPECT_TRUE(done.result);
    EXPECT_FALSE(done.manual);
    EXPECT_FALSE(done.first_today);
}

TEST_F(UpdateCheckServer, ManualCheckClearsTheShownErrorAndSaysItWasManual) {
    serve(manifest());
    updater_.status = static_cast<std::uint8_t>(UpdateError::notfound);
    start_update_check(updater_, true, false);
    EXPECT_TRUE(updater_.manual);
    // Cleared by the start itself, before the event is taken.
    EXPECT_EQ(updater_.status, kNoUpdateStatus);
    const auto event = updater_.receiver->receive();
    EXPECT_TRUE(std::get<CheckDone>(*event).manual);
}

}  // namespace
}  // namespace vc::update
