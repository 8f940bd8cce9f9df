#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// The few pieces of the Pusher protocol (version 7) a read-only subscriber needs.
namespace vc::net::kick {

inline constexpr std::string_view kPusherPing = R"({"event":"pusher:ping","data":{}})";
inline constexpr std::string_view kPusherPong = R"({"event":"pusher:pong","data":{}})";

// The subscription to a public channel.
std::string pusher_subscribe(std::string_view channel);

// `socket_template` with its first "{}" replaced by the cluster, then the app's path with the key encoded as one
// path segment.
std::string pusher_socket_url(std::string_view socket_template, std::string_view cluster, std::string_view app_key);

struct PusherEvent {
    std::string event;    // "" when absent or not a string
    nlohmann::json data;  // a string is parsed once more: Pusher sends most data as JSON text; null when not JSON
};

// Nothing for a frame that is not JSON.
std::optional<PusherEvent> read_pusher_event(std::string_view frame);

}  // namespace vc::net::kick
