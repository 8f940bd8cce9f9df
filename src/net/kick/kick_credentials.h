#pragma once

#include "net/source_endpoints.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// The credentials of Kick's realtime service: asked of Kick's web API for a known channel, else the built-in ones.
namespace vc::net::kick {

struct PusherCredentials {
    std::string app_key;
    std::string cluster;
    friend bool operator==(const PusherCredentials&, const PusherCredentials&) = default;
};

// What the site's own web client uses (kept with the endpoints); good whenever the web API does not answer.
PusherCredentials builtin_pusher_credentials(const SourceEndpoints& endpoints);

// "{:08x}-{:04x}-4{:03x}-a{:03x}-{:012x}" mixed from the UTC time, the process id and the channel id, so that two
// instances watching one channel still tell themselves apart.
std::string kick_client_id(std::uint64_t utc_nanoseconds, std::uint32_t process_id, std::uint64_t channel_id);

// Nanoseconds since 1970 by the system clock; 0 for a clock set before then.
std::uint64_t utc_nanoseconds_now();

// {"capabilities":{"accepted_providers":[{"provider":"pusher"}]},"client":{"id":...,"type":"web"}}
std::string credentials_request_body(const std::string& client_id);

// The first object of data.connections with provider "pusher" whose credentials hold a string app_key and a
// cluster that can stand in a host name.
std::optional<PusherCredentials> credentials_from_json(const nlohmann::json& json);

// Asks the web API; every failure keeps the built-in credentials.
PusherCredentials fetch_pusher_credentials(const SourceEndpoints& endpoints, std::uint64_t channel_id);

}  // namespace vc::net::kick
