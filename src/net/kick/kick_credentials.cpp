/*
 * Obtains the app key and cluster for Kick's realtime service. fetch_pusher_credentials posts a
 * request carrying a freshly mixed client id, and credentials_from_json picks the first usable
 * entry from the answer. If the request, the JSON or the search yields nothing, the pair
 * configured in the endpoints is returned, so callers always get credentials and cannot tell from
 * the result type which source was used.
 */
#include "net/kick/kick_credentials.h"

#include "net/json_fields.h"
#include "net/kick/kick_http.h"
#include "platform/os.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace vc::net::kick {

namespace {

// The cluster becomes part of the socket's host name: only what a DNS label may hold is taken.
bool host_label(const std::string& text) {
    // 63 is the longest label DNS allows. A dot is refused too, so the cluster cannot add further
    // levels to the host name.
    return !text.empty() && text.size() <= 63 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

}  // namespace

PusherCredentials builtin_pusher_credentials(const SourceEndpoints& endpoints) {
    PusherCredentials credentials;
    credentials.app_key = endpoints.kick_app_key;
    credentials.cluster = endpoints.kick_cluster;
    return credentials;
}

std::string kick_client_id(std::uint64_t utc_nanoseconds, std::uint32_t process_id, std::uint64_t channel_id) {
    // Unsigned multiplication wraps modulo 2^64, which is well defined. The process id is widened
    // first so that its product keeps the upper 32 bits that fill the first group.
    const std::uint64_t h = utc_nanoseconds ^ (std::uint64_t{process_id} * 0x9E3779B97F4A7C15ull);
    const std::uint64_t k = std::rotl(utc_nanoseconds, 17) ^ (channel_id * 0xBF58476D1CE4E5B9ull);
    char text[40];
    // The widths in the format are only minimums, so the shifts and masks are what keep each group
    // at its length. The text is then 36 characters plus the terminator, within the 40 of the
    // buffer. All-zero inputs give "00000000-0000-4000-a000-000000000000".
    std::snprintf(text, sizeof text, "%08llx-%04llx-4%03llx-a%03llx-%012llx",
                  static_cast<unsigned long long>(h >> 32), static_cast<unsigned long long>((h >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(h & 0xFFF), static_cast<unsigned long long>((k >> 48) & 0xFFF),
                  static_cast<unsigned long long>(k & 0xFFFFFFFFFFFFull));
    return text;
}

std::uint64_t utc_nanoseconds_now() {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // A negative count cast to unsigned would turn into a huge time, hence the 0.
    return since_epoch.count() < 0 ? 0 : static_cast<std::uint64_t>(since_epoch.count());
}

std::string credentials_request_body(const std::string& client_id) {
    nlohmann::json provider;
    provider["provider"] = "pusher";
    nlohmann::json body;
    // array() is spelled out so that the single provider object stays wrapped in a list.
    body["capabilities"]["accepted_providers"] = nlohmann::json::array({provider});
    body["client"]["id"] = client_id;
    body["client"]["type"] = "web";
    return body.dump();
}

std::optional<PusherCredentials> credentials_from_json(const nlohmann::json& json) {
    // A missing step reads as null and the next lookup accepts null, so one array test covers
    // every wrong shape on the way.
    const nlohmann::json& connections = member_or_null(member_or_null(json, "data"), "connections");
    if (!connections.is_array()) return std::nullopt;
    for (const nlohmann::json& connection : connections) {
        const std::string* provider = string_member(connection, "provider");
        if (!provider || *provider != "pusher") continue;
        const nlohmann::json& credentials = member_or_null(connection, "credentials");
        const std::string* app_key = string_member(credentials, "app_key");
        const std::string* cluster = string_member(credentials, "cluster");
        // An unusable pusher entry does not end the search; a later one may still be taken.
        if (!app_key || !cluster || !host_label(*cluster)) continue;
        PusherCredentials found;
        found.app_key = *app_key;
        found.cluster = *cluster;
        return found;
    }
    return std::nullopt;
}

PusherCredentials fetch_pusher_credentials(const SourceEndpoints& endpoints, std::uint64_t channel_id) {
    // The channel id is a number, so its digits need no escaping in the path.
    const std::string url =
        endpoints.kick_api + "/api/v1/realtime/channels/" + std::to_string(channel_id) + "/chat/connection";
    const std::string body =
        credentials_request_body(kick_client_id(utc_nanoseconds_now(), platform::process_id(), channel_id));
    platform::HttpAgent agent = kick_http_agent(endpoints);
    auto response = agent.post(url, "application/json", body, kick_json_headers());
    if (!response) return builtin_pusher_credentials(endpoints);
    auto json = response->read_json();
    if (!json) return builtin_pusher_credentials(endpoints);
    // An answer that parses but holds no usable entry ends here with the built-in pair. value_or
    // evaluates its argument first, so that pair is built even when it is not needed.
    return credentials_from_json(*json).value_or(builtin_pusher_credentials(endpoints));
}

}  // namespace vc::net::kick
