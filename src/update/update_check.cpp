/*
 * Runs one update check from request to event. The manifest is requested first, with the cache's
 * validators if there are any; a 304 answer sends the cached manifest and signature through
 * verification again, while other accepted answers are read in full and followed by a request for
 * the signature. A new cache is built up along the way but leaves check() only when verification
 * succeeds. run_update_check turns the outcome, or an exception, into a single CheckDone.
 */
#include "update/update_check.h"

#include "update/manifest.h"
#include "update/update_agent.h"
#include "update/update_request.h"
#include "unicode/utf8.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vc::update {
namespace {

using CheckResult = std::expected<VerifiedRelease, UpdateError>;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A view without a copy: the bytes must outlive it.
std::string_view text_of(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A validator the server did not send was stored as an empty string, and is left out here rather
// than sent as an empty header.
std::vector<platform::HttpHeader> conditional_headers(const std::optional<ManifestCache>& cache) {
    std::vector<platform::HttpHeader> headers;
    if (!cache) return headers;
    if (!cache->etag.empty()) headers.push_back({"If-None-Match", cache->etag});
    if (!cache->last_modified.empty()) headers.push_back({"If-Modified-Since", cache->last_modified});
    return headers;
}

platform::HttpRequest get(std::string url, std::vector<platform::HttpHeader> headers = {}) {
    platform::HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    return request;
}

// The result, and the cache to report when a fresh manifest verified.
struct Outcome {
    CheckResult result;
    std::optional<ManifestCache> fresh_cache;
};

Outcome fail(UpdateError error) { return {std::unexpected(error), std::nullopt}; }

// Each failing step returns at once through fail(), which carries no cache, so the caller keeps
// the one it had.
Outcome check(const UpdateCheckArgs& args) {
    const UpdateConfig& config = args.config;
    platform::HttpAgent agent = update_agent(config, kCheckReadTimeout);
    auto manifest_answer = send_update_request(
        agent, get(manifest_address(config.base, args.first_today), conditional_headers(args.cache)), config.base);
    if (!manifest_answer) return fail(manifest_answer.error());
    if (manifest_answer->status() == 304) {
        // Nothing cached to stand for: an unasked-for 304 is a broken answer, not an empty manifest.
        if (!args.cache) return fail(UpdateError::file);
        // The stored bytes are verified anew with the current configuration, and no fresh cache is
        // reported because the stored one still stands.
        return {verify_manifest(args.cache->manifest, text_of(args.cache->signature), config), std::nullopt};
    }
    ManifestCache fresh;
    fresh.etag = std::string(manifest_answer->header("ETag").value_or(""));
    fresh.last_modified = std::string(manifest_answer->header("Last-Modified").value_or(""));
    const auto manifest = read_body_limited(*manifest_answer, kManifestBodyLimit);
    if (!manifest) return fail(manifest.error());

    auto signature_answer = send_update_request(agent, get(signature_address(config.base)), config.base);
    if (!signature_answer) return fail(signature_answer.error());
    const auto signature = read_body_limited(*signature_answer, kSignatureBodyLimit);
    if (!signature) return fail(signature.error());
    // Checked before the bytes are handed on as text; a signature file that is not UTF-8 counts as
    // a bad signature, not as a broken file.
    if (!unicode::is_valid_utf8(*signature)) return fail(UpdateError::signature);

    fresh.manifest = bytes_of(*manifest);
    fresh.signature = bytes_of(*signature);
    // Verification runs on the same bytes that go into the cache, so a later 304 checks exactly
    // what was checked here.
    CheckResult result = verify_manifest(fresh.manifest, *signature, config);
    if (!result) return fail(result.error());
    return {std::move(result), std::move(fresh)};
}

}  // namespace

std::string manifest_address(std::string_view base, bool first_today) {
    std::string address = std::string(base) + "/" + "updates" + "/latest.json";
    if (first_today) address += "?d=1";
    return address;
}

// Passes false so that ".sig" follows "latest.json" directly and never lands behind "?d=1".
std::string signature_address(std::string_view base) { return manifest_address(base, false) + ".sig"; }

void run_update_check(UpdateCheckArgs args) {
    // Starts out as an offline failure, which is what gets reported if check() throws before a
    // result is stored.
    CheckDone done{fail(UpdateError::offline).result, std::nullopt, args.manual, args.first_today};
    try {
        Outcome outcome = check(args);
        done.result = std::move(outcome.result);
        // Without a fresh cache, after a 304 or a failure alike, the old one goes back to the
        // receiver. It can be moved from here because check() only borrowed args and has returned.
        done.cache = outcome.fresh_cache ? std::move(outcome.fresh_cache) : std::move(args.cache);
    } catch (const std::exception&) {
        // Out of memory, say: the one event still goes out, with the cache handed back unchanged.
        done.cache = std::move(args.cache);
    }
    (void)args.sender.send(UpdateEvent{std::move(done)});
}

}  // namespace vc::update
