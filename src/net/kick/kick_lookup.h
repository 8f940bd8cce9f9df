#pragma once

#include "net/source_endpoints.h"
#include "platform/child_process.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

// Finding a Kick channel's chatroom: Kick's public channel API, with the system's curl as the fallback when the
// program's own request fails for any reason but a 404; the site's bot protection can refuse one client and let
// the other through.
namespace vc::net::kick {

struct KickChannel {
    std::string chatroom_id;                // decimal
    std::optional<std::uint64_t> channel_id;
    std::optional<std::uint64_t> user_id;   // the owner, whose 7TV emote list the channel uses
};

// A channel of ASCII digits only is a chatroom number and needs no lookup; anything else is a slug.
std::expected<KickChannel, std::string> find_kick_channel(const SourceEndpoints& endpoints,
                                                          const std::string& channel);

// The channel API's URL for a slug, the slug encoded as one path segment.
std::string channel_api_url(const SourceEndpoints& endpoints, const std::string& slug);

// The API's answer: "no chatroom" without a non-negative integer chatroom.id; id and user_id only when they are
// non-negative integers.
std::expected<KickChannel, std::string> channel_from_json(const nlohmann::json& json);

// What curl is asked: silent, 15 s in all, the status code on a line after the body, the browser's user agent.
platform::ChildProcessRequest curl_lookup_request(const std::string& url);

// The channel JSON from what curl printed: its exit code, then the body and the status on the last line.
std::expected<nlohmann::json, std::string> json_from_curl(const platform::ChildProcessOutput& output);

}  // namespace vc::net::kick
